// The result card of the search page, written from a card value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "values/UCard.h"

// The most cards a group of the window's result panel holds, and the height
// in pixels a group is taken to have per card it shows while it is out of
// sight and not laid out.
inline constexpr std::size_t kCardGroupLimit = 40;
inline constexpr int kCardHeightGuess = 64;

// Returns the result card (HTML) of card, numbered card.FNo; "<" and ">"
// in the four fetched values (URL, company, title, date) become "&lt;" and
// "&gt;", the site name goes in as it is.
std::string CardHtml(const TCard& card);

// Returns the result cards of one page batch, one after another, as the
// search page appends them.
std::string CardsHtml(const std::vector<TCard>& cards);

// Returns the result cards of one page batch as the window's result panel
// holds them: in groups (div class kCardGroupClass, laid out only when near
// the view) of at most kCardGroupLimit cards in a row that share their date
// text. Sorting by date never splits such a group, so a sift shows, hides and
// orders whole groups and moves no card. Until a group has been laid out,
// its height is taken to be its cards times kCardHeightGuess; then its last
// real height.
std::string CardGroupsHtml(const std::vector<TCard>& cards);
