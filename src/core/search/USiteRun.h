// TSiteRun: what one site run works with (the request, its site, its fetcher,
// the cutting toolkit and encoders, its outcome and where its hand-overs go)
// and the steps every run shares. A run says where its pages are and how to
// cut them; the steps fetch, note each fetch for the run's outcome and hand
// over, so no run can fetch a page without its outcome hearing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "search/USiteQueue.h"
#include "search/USites.h"
#include "text/UBlockReader.h"
#include "text/UStringPlus.h"
#include "web/USystem.h"
#include "web/UWebSpider.h"

// The most cards one result page, and one site in one search, may hand over;
// far above any real result page. A run that meets more stops there.
constexpr std::size_t kMaxCardsPerPage = 2000;
constexpr std::size_t kMaxCardsPerSite = 20000;

// How a run's result pages are read: the first page's address, the check
// that a page is one of the site's result pages and the three cuts of a page,
// made in this order on the same page text.
struct TResultPages {
  std::string FFirstUrl;
  // Returns true when page holds the site's result list or its sign of a
  // search without jobs; a page with neither is not one the run knows.
  std::function<bool(const std::string& page)> FRecognised;
  // Returns the page's rows, cutting from page what the site's pager cut
  // then no longer sees.
  std::function<TBlockReader(std::string& page)> FRows;
  // Returns the card of one row: URL, company, title and date.
  std::function<TCard(std::string& row)> FCard;
  // Returns the next page's address, or nothing when the page has no next page.
  std::function<std::optional<std::string>(std::string& page)> FNextUrl;
};

// Cuts from row the next table cell ("<td" through "</td>") that attribute,
// say class="name", marks, and returns it with a "<" in front: the cut begins
// inside the cell's opening tag, and the "<" turns that rest into a tag that
// StripTags removes.
std::string CutCell(TStringPlus& cut, std::string& row, const std::string& attribute);

class TSiteRun {
 public:
  // Reads at most pageCount result pages of site. REQUIRES: request, site,
  // spider and sink outlive the run.
  TSiteRun(const TSearchRequest& request, const TJobSite& site, std::int32_t pageCount,
           TwebSpider& spider, const TSiteSink& sink);
  TSiteRun(const TSiteRun&) = delete;
  TSiteRun& operator=(const TSiteRun&) = delete;

  // City lookup: fetches entryUrl, cuts the city block out of it with
  // cutCityBlock, takes its anchors ("<a" through "</a>") out one by one and,
  // in the first whose text holds the request's city, returns the text
  // between valueStart and valueEnd. Empty when no anchor holds the city or
  // the value is empty; the outcome then says whether the list was read: it
  // was only when some anchor of it carries a value between the two markers.
  std::string FindCity(const std::string& entryUrl,
                       const std::function<std::string(std::string& entryPage)>& cutCityBlock,
                       const std::string& valueStart, const std::string& valueEnd);

  // Fetches a page on the way to the result pages (page says which) and
  // returns what cut takes out of it; empty when it is not there, which the
  // outcome notes as a failure of that page.
  std::string ReadLookupPage(TSitePage page, const std::string& url,
                             const std::function<std::string(std::string& page)>& cut);

  // Fetches the probe of the first result page and returns it.
  std::string ReadProbe(const std::string& url);

  // The result-page loop. For pages 1 up to the run's page count: hands
  // over the status text (site name + "第" + n + "页"), fetches the page,
  // cuts its cards and hands them over as one batch (also when empty), then
  // follows the next page's address if there is one. A page past the card
  // limits hands over its cards up to the limit and ends the run; a page not
  // recognised hands over an empty batch and ends it.
  void ReadResultPages(const TResultPages& pages);

  // Returns the run's outcome. REQUIRES: called once, after the run.
  TSiteOutcome Outcome();

  const TSearchRequest& FRequest;
  const TJobSite& FSite;
  TStringPlus FCut;
  TSystem FSystem;

 private:
  // Fetches url in the site's fetch mode.
  std::string Fetch(const std::string& url);

  std::int32_t FPageCount;
  TwebSpider& FSpider;
  const TSiteSink& FSink;
  TSiteOutcomes FOutcomes;
  std::size_t FCards = 0;  // cards handed over so far
};

// Runs site over request with spider, reading at most pageCount result pages:
// hands into sink the start of the run, what its run hands over, and last its
// outcome. A failure thrown by the run or the sink ends it there and is
// thrown on, with no outcome.
void RunSite(const TJobSite& site, std::int32_t pageCount, const TSearchRequest& request,
             TwebSpider& spider, const TSiteSink& sink);
