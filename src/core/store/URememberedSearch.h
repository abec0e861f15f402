// TRememberedSearch: what a front end does with the jobs store for one
// search. It hands each result page to the writer thread and gets back which
// cards are new; it tells which cards show a job already shown on another
// site in the same search. A store that fails leaves the search's cards
// unmarked: the search itself never depends on the store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "store/UJobsWriter.h"
#include "store/USameJob.h"

// How one card stood in the store.
struct TCardMark {
  std::int32_t FNo = 0;
  TJobMark FMark;
};

// How a search ended in the store.
struct TSearchTally {
  bool FRemembered = false;  // every page was written
  int FCards = 0;
  int FNewCards = 0;
  std::string FProblem;  // why the store left the search out, when it did
};

class TRememberedSearch {
 public:
  // Called on the writer thread with the marks of one page's cards.
  using TMarked = std::function<void(const std::vector<TCardMark>& marks)>;
  // Called on the writer thread once, when the store fails this search, with
  // the reason (English).
  using TFailed = std::function<void(const std::string& reason)>;

  // Notes the search of request in the store of writer (kept by reference;
  // it must outlive the search's work). Without a writer nothing is read or
  // written, and no card is marked.
  TRememberedSearch(TJobsWriter* writer, const TSearchRequest& request, TFailed failed);

  // Returns, for each card in order, the number of the earlier card of
  // another site that shows the same job, or 0; hands the cards to the
  // writer, which calls marked with their marks once they are written.
  std::vector<std::int32_t> Page(const std::vector<TCard>& cards, TMarked marked);

  // Notes how the sites fared; ended is called on the writer thread with the
  // search's tally after every page before.
  void End(const std::vector<TSiteOutcome>& outcomes,
           std::function<void(const TSearchTally& tally)> ended);

 private:
  struct TState;
  TJobsWriter* FWriter;
  TSameJobs FSameJobs;
  std::shared_ptr<TState> FState;  // used on the writer thread only
};

// Returns the sites a search reads, each with its page count, in search
// order ("前程无忧 2, 58同城 1"; UTF-8).
std::string SitesText(const TSearchRequest& request);
