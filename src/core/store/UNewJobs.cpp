#include "UNewJobs.h"

#include "store/USiftSettings.h"
#include "web/UCodePage.h"

TSiftFilter NewJobsFilter(TJobsStore& store) {
  TSiftFilter filter;
  filter.FHideSetAside = SiftSwitches(store).FHideSetAside;
  for (const std::string& word : BlockWords(store)) {
    filter.FBlockWords.push_back(korvanta::Utf8ToGbk(word));
  }
  return filter;
}

std::vector<std::int32_t> NewJobCards(const std::vector<TCard>& cards,
                                      const std::vector<TSiftMark>& marks,
                                      const TSiftFilter& kept) {
  TSiftFilter filter;
  filter.FNewOnly = true;
  filter.FOncePerJob = true;
  filter.FHideSetAside = kept.FHideSetAside;
  filter.FBlockWords = kept.FBlockWords;
  // Without FByDate the search's day plays no part.
  return Sift(cards, marks, filter, std::string()).FVisible;
}
