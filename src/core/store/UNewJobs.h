// The count of new jobs, one rule for every front end: of a search's cards,
// the jobs no earlier search showed, as the user's view shows them by
// default. A job whose title or company holds a kept block word is left out;
// so is a job set aside (不感兴趣 or 不合适, its own status or its copy's)
// while the user keeps 隐藏不感兴趣的职位 on; and each job counts once, its
// repeats (same site and URL) and its copies on other sites (USameJob.h)
// with it. The watch's notice, 我的搜索, korvanta-cli --kept and --history
// give this count.
#pragma once

#include <cstdint>
#include <vector>

#include "sift/USift.h"

class TJobsStore;

// Returns what the user keeps in store that the count applies: the block
// words and the switch that hides the jobs set aside. Throws TStoreError.
TSiftFilter NewJobsFilter(TJobsStore& store);

// Returns the numbers of the cards that stand for the new jobs among cards,
// one a job (its first card), in order, with kept's block words and switch
// (NewJobsFilter); its other switches play no part.
// REQUIRES: as Sift.
std::vector<std::int32_t> NewJobCards(const std::vector<TCard>& cards,
                                      const std::vector<TSiftMark>& marks, const TSiftFilter& kept);
