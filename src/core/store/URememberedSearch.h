// TRememberedSearch: what a front end does with the jobs store for one
// search. It hands each result page to the writer thread and gets back which
// cards are new; it tells which cards show a job already shown on another
// site in the same search. The jobs count as shown (and so are new no more
// to a later search) as TShowing says: a front end that shows nobody the
// cards (a search run in the background) never calls Shown. A store that
// fails leaves the search's cards unmarked and the search not remembered:
// the search itself never depends on the store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "store/UJobStatus.h"
#include "store/UJobsWriter.h"
#include "store/USameJob.h"

// How one card stood in the store.
struct TCardMark {
  std::int32_t FNo = 0;
  TJobMark FMark;
  std::optional<TJobStatus> FStatus;  // its job's status, or its copy's on another site
};

// How a search ended in the store.
struct TSearchTally {
  bool FRemembered = false;  // every page was written
  int FCards = 0;            // the cards written
  int FJobs = 0;             // the distinct jobs (site and URL) among them
  int FNewJobs = 0;          // the new jobs among them, counted as UNewJobs.h says
  std::string FProblem;      // why the store left the search out, when it did
};

// When the jobs of a search's cards count as shown to the user.
enum class TShowing {
  AsHandedOver,  // each page as Page is given it: it was put before the user
  WhenTold,      // only the cards passed to Shown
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
  TRememberedSearch(TJobsWriter* writer, const TSearchRequest& request, TFailed failed,
                    TShowing showing = TShowing::WhenTold);

  // Returns, for each card in order, the number of the earlier card of
  // another site that shows the same job, or 0; hands the cards to the
  // writer, which calls marked with their marks and statuses once they are
  // written. The statuses are those the search's first page found.
  std::vector<std::int32_t> Page(const std::vector<TCard>& cards, TMarked marked);

  // Marks the jobs of the cards numbered cardNos (handed to Page before) as
  // shown today. A failure is told as any other.
  void Shown(const std::vector<std::int32_t>& cardNos);

  // Notes how the sites fared and that the search ended as end says; ended
  // is called on the writer thread with the search's tally after every page
  // before. A search the store failed is noted as not remembered, where the
  // store still takes that.
  void End(const std::vector<TSiteOutcome>& outcomes,
           std::function<void(const TSearchTally& tally)> ended,
           TSearchEnd end = TSearchEnd::Finished);

 private:
  struct TState;
  TJobsWriter* FWriter;
  TShowing FShowing;
  TSameJobs FSameJobs;
  std::shared_ptr<TState> FState;  // used on the writer thread only
};

// Returns the sites a search reads, each with its page count, in search
// order ("前程无忧 2, 58同城 1"; UTF-8).
std::string SitesText(const TSearchRequest& request);

// One entry of a SitesText: a site's name and its page count as written
// (UTF-8; the count empty when the entry has none).
struct TSitePages {
  std::string FSite, FPages;
};

// Returns the entries of sites, a SitesText, in its order.
std::vector<TSitePages> SitesOfText(const std::string& sites);

// Returns the request a remembered search was made with: its city and
// keyword and the page count of each site its SitesText names (0 for
// the others, and for an entry without a number or a site of that name).
TSearchRequest RequestOf(const TSearchSummary& search);
