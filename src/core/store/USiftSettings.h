// How the user sifts the cards, kept in the jobs store: the block words (a
// card whose title or company holds one is hidden; USift.h), which the window
// and korvanta-cli share, and the switches of the window's results bar.
#pragma once

#include <string>
#include <vector>

#include "sift/USift.h"

class TJobsStore;

// Returns the kept words in the order they were added. Throws
// TStoreError.
std::vector<std::string> BlockWords(TJobsStore& store);

// Keeps word (UTF-8, white space around it dropped). Returns false, keeping
// nothing, when it is empty or already kept. Throws TStoreError.
bool AddBlockWord(TJobsStore& store, const std::string& word);

// Forgets word (UTF-8, white space around it dropped). Returns false when it
// was not kept. Throws TStoreError.
bool RemoveBlockWord(TJobsStore& store, const std::string& word);

// Replaces the kept words with words in one transaction (UTF-8; empty ones
// and repeats dropped). Throws TStoreError.
void SetBlockWords(TJobsStore& store, const std::vector<std::string>& words);

// Returns the switches as last kept; all off when none were. Throws
// TStoreError.
TSiftSwitches SiftSwitches(TJobsStore& store);

// Keeps switches. Throws TStoreError.
void KeepSiftSwitches(TJobsStore& store, const TSiftSwitches& switches);
