// Sifting a search's cards: which of them show and in what order, as the
// window's results bar and korvanta-cli's options ask. The front ends only
// apply the answer; the cards themselves and their numbers never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values/UCard.h"

// What the jobs store and the same-job rule said of one card.
struct TSiftMark {
  bool FNew = true;          // no earlier search showed the job, or the store could not tell
  std::int32_t FSameAs = 0;  // the earlier card of another site with the same job, or 0
  bool FSetAside = false;  // the job, or its copy, is marked 不感兴趣 or 不合适 (IsSetAside)
};

// The switches the user turns (the window's results bar keeps them in the
// jobs store).
struct TSiftSwitches {
  bool FNewOnly = false;       // only the cards marked new
  bool FOncePerJob = false;    // a job's repeats (same site and URL) and copies shown once
  bool FByDate = false;        // newest posting date first; the cards' own order otherwise
  bool FHideSetAside = false;  // the cards marked set aside hidden
};

// What the user asked for: the switches and the words.
struct TSiftFilter : TSiftSwitches {
  std::vector<std::string> FBlockWords;  // a card whose title or company holds one is hidden
};

// The answer: the visible cards' numbers in the order they show, of all.
struct TSifted {
  std::vector<std::int32_t> FVisible;
  std::size_t FTotal = 0;
};

// Returns the cards that filter lets through, in the order to show them.
// A card is hidden when it is not new under FNewOnly, set aside under
// FHideSetAside, or when its title or
// company holds a block word (ASCII case and full-width ASCII folded, on
// whole characters). Under FOncePerJob, of the cards left, each job shows
// at its first card only: a job is a card, its repeats of the same site and
// URL, and its copies linked by FSameAs. Under FByDate the cards go newest
// posting date first (CardPosted), cards of one date and cards without a
// date (last) in the order given.
// REQUIRES: marks.size() == cards.size(); cards in the order of their numbers.
TSifted Sift(const std::vector<TCard>& cards, const std::vector<TSiftMark>& marks,
             const TSiftFilter& filter, const std::string& searchDay);

// Returns the day card's job was posted (YYYY-MM-DD), as PostedDate reads
// the card's date text against searchDay with full-width digits folded, or
// an empty text when the date text names no day.
std::string CardPosted(const TCard& card, const std::string& searchDay);

// Returns, for each card, the index of the first card of its job: a job is a
// card, its repeats of the same site and URL, and its copies linked by
// FSameAs.
// REQUIRES: as Sift.
std::vector<std::size_t> FirstCardsOfJobs(const std::vector<TCard>& cards,
                                          const std::vector<TSiftMark>& marks);

// Returns text folded for block-word matching: ASCII letters and full-width
// ASCII (U+FF01 to U+FF5E, and the full-width yen sign and macron, which stand
// in the places of "$" and "~" among them in GBK) as lower-case ASCII, the
// ideographic space as a space, every other character as it is, and bytes
// that are no UTF-8 as U+FFFD, so that a folded word only ever matches whole
// characters of a folded text.
std::string FoldedForMatch(const std::string& text);
