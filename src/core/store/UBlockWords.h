// The block words kept in the jobs store: a card whose title or company
// holds one is hidden when the user asks (USift.h). The window and
// korvanta-cli share the list.
#pragma once

#include <string>
#include <vector>

class TJobsStore;

// Returns the kept words (UTF-8) in the order they were added. Throws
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
