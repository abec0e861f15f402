// TWindowJobMarks: the jobs store behind a main window. The window's search
// host of each search hands it the search's request, cards and outcomes, or
// its stop, on the main thread; it keeps each search's memory until the
// search ends or is stopped, remembers the cards on a writer thread of its
// own and marks the newest search's cards in the result panel: "新" for a job
// no earlier search showed, and on both cards of a job that two sites showed
// in the same search "同 " and the other card's site, a link to that card.
// Each mark is an element of its own after the card's content. It tells the
// window's results sift the same-job links and which cards are new. Until
// Open is called there is no store and no mark.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UWebBrowserPlus.h"
#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "store/URememberedSearch.h"

class TForm2;
class TWindowSearchHost;

class TWindowJobMarks {
 public:
  explicit TWindowJobMarks(TForm2& form);
  // Writes what was handed over before, then joins the writer thread.
  ~TWindowJobMarks();
  TWindowJobMarks(const TWindowJobMarks&) = delete;
  TWindowJobMarks& operator=(const TWindowJobMarks&) = delete;

  // Opens the jobs store of folder on the writer thread; a store that had to
  // be moved aside or cannot be opened is told in the status line.
  void Open(const std::string& folder);

  // Main thread: the search of host search has read request; it is the
  // newest search from now on.
  void BeginSearch(const TWindowSearchHost* search, const TSearchRequest& request);

  // Main thread: the result page of cards has been appended to the panel.
  // A search that has ended or was stopped remembers nothing more.
  void Page(const TWindowSearchHost* search, const std::vector<TCard>& cards);

  // Main thread: the search has ended with outcomes, and its memory goes.
  // When no site failed, the status line then says how many of its cards
  // were new.
  void EndSearch(const TWindowSearchHost* search, const std::vector<TSiteOutcome>& outcomes);

  // Main thread: the search was stopped before it ended, and its memory
  // goes; the pages it handed over are still written.
  void StopSearch(const TWindowSearchHost* search);

  // Main thread: runs work on the writer thread after what was posted
  // before; at once with no store when the store was never opened.
  void Post(TJobsWriter::TWork work);

 private:
  struct TSearch {
    int FSerial;
    std::unique_ptr<TRememberedSearch> FMemory;
    std::map<std::int32_t, std::string> FSites;  // each card's site, by number
  };

  // Runs call on the main thread later, unless the window has gone.
  void Later(std::function<void(TWindowJobMarks& marks)> call);
  // Appends the marks to the cards, if serial is still the newest search.
  void AddMarks(int serial, const std::vector<TWebBrowserPlus::TMark>& marks);

  TForm2& FForm;
  std::unique_ptr<TJobsWriter> FWriter;
  std::map<const TWindowSearchHost*, TSearch> FSearches;
  int FNewest = 0;
};
