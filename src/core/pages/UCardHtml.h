// The result card of the search page, written from a card value.
#pragma once

#include <string>
#include <vector>

#include "values/UCard.h"

// Returns the result card (GBK HTML) of card, numbered card.FNo; "<" and ">"
// in the four fetched values (URL, company, title, date) become "&lt;" and
// "&gt;", the site name goes in as it is.
std::string CardHtml(const TCard& card);

// Returns the result cards of one page batch, one after another, as the
// search page appends them.
std::string CardsHtml(const std::vector<TCard>& cards);
