// TCard: one result card as values, as a site run cut it from a result page.
// The search core makes cards, the pages layer writes them as HTML, and the
// front ends show or keep them.
#pragma once

#include <cstdint>
#include <string>

struct TCard {
  std::int32_t FNo = 0;  // the card number, counted through a whole search; 0 until numbered
  std::string FSite;     // the site's name
  std::string FUrl;
  std::string FCompany;
  std::string FTitle;
  std::string FDate;
};
