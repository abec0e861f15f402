// One job posted on several sites: within one search, a card of another site
// with the same company and title (normalised) as an earlier card is that
// earlier card's job.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/UJobText.h"

class TSameJobs {
 public:
  // Returns the number of the earliest card seen before, of another site than
  // job's, with the same company and title; 0 when there is none. Then notes
  // job as card no. A job without company or title matches nothing.
  // REQUIRES: cards are given in the order of their numbers.
  std::int32_t SameAs(const TJobValues& job, std::int32_t no);

 private:
  // Per company and title: the cards seen, as number and site.
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::int32_t, std::string>>>
      FSeen;
};
