/*
 * Builds the new-job count's filter from the block words and the hide-set-aside switch kept in the
 * store, then has Sift keep only new jobs, each once, from a search's cards.
 */
#include "UNewJobs.h"

#include "store/USiftSettings.h"

TSiftFilter NewJobsFilter(TJobsStore& store) {
  TSiftFilter filter;
  filter.FHideSetAside = SiftSwitches(store).FHideSetAside;
  filter.FBlockWords = BlockWords(store);
  return filter;
}

std::vector<std::int32_t> NewJobCards(const std::vector<TCard>& cards,
                                      const std::vector<TSiftMark>& marks,
                                      const TSiftFilter& kept) {
  // A fresh filter, so only kept's block words and hide switch reach Sift.
  TSiftFilter filter;
  filter.FNewOnly = true;
  filter.FOncePerJob = true;
  filter.FHideSetAside = kept.FHideSetAside;
  filter.FBlockWords = kept.FBlockWords;
  // Without FByDate the search's day plays no part.
  return Sift(cards, marks, filter, std::string()).FVisible;
}
