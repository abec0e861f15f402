// The texts of a job as they are compared and shown outside the page: one
// line, with the page's markup conventions undone.
#pragma once

#include <string>

// Returns utf8 normalised: character entities decoded ("&amp;" -> "&",
// "&#26032;" and "&#x65B0;" -> the character), full-width ASCII (U+FF01 to
// U+FF5E) folded to half-width and the ideographic space to a space, every
// run of white space (ASCII, no-break and ideographic spaces) collapsed to one
// space, and the text trimmed. Unknown entities stay as they are.
std::string NormalisedText(const std::string& utf8);

struct TCard;

// One job as the store keeps and the formats show it: the site's name
// and URL as the card holds them, the title, company and date normalised.
struct TJobValues {
  std::string FSite, FUrl, FTitle, FCompany, FDate;
};

// Returns the values of card as TJobValues.
TJobValues JobValuesOf(const TCard& card);
