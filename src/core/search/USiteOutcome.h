// The outcome of one site run: whether the site was read, did not list the
// city, could not be read, or stopped part way, with the first failure. The
// site runs note each page they fetch; the rules that turn those notes into
// an outcome live here; the words the front ends tell them with are in
// UOutcomeTexts.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "web/UFetchOutcome.h"

// The pages of a site run, in the order a run fetches them.
enum class TSitePage {
  CityList,    // the entry page that lists the cities
  CityPage,    // Zhaopin: the city's own page with the location value
  Probe,       // Ganji: the probe fetch of the first result page
  ResultPage,  // result page FPageNo
};

enum class TSiteState {
  Read,           // every page the run went for was read (possibly without cards)
  CityNotListed,  // the city list was read and recognised; the city is not on it
  NotRead,        // a failure before any card: the site could not be read
  StoppedEarly,   // a result page failed after the run had given cards
  CardLimit,      // a result page went past a limit of cards; the cards before it stay
};

// The first page of a run that failed.
struct TPageFailure {
  TSitePage FPage = TSitePage::CityList;
  int FPageNo = 0;       // for result pages (and the probe: 1)
  TFetchOutcome FFetch;  // address, HTTP status, kind and libcurl's message
  // The page came whole with a good status but lacks the markers the run
  // needs: the site has changed its pages.
  bool FNotRecognised = false;
  // For CardLimit: the limit the page went past (cards per page, or per site
  // in one search).
  std::size_t FCardLimit = 0;
};

struct TSiteOutcome {
  std::string FSite;  // the site's name, as cards write it
  TSiteState FState = TSiteState::Read;
  int FPagesRead = 0;     // result pages read without failure
  int FCards = 0;         // cards the run handed over
  TPageFailure FFailure;  // for NotRead, StoppedEarly and CardLimit

  // Returns true for NotRead, StoppedEarly and CardLimit.
  bool Failed() const {
    return FState == TSiteState::NotRead || FState == TSiteState::StoppedEarly ||
           FState == TSiteState::CardLimit;
  }
};

// Collects the outcomes of the site runs of one search. Only a run's first
// failure is kept; the run itself goes on exactly as it would without notes.
class TSiteOutcomes {
 public:
  // Ends the run begun before, if any, and begins the run of site.
  void Begin(const std::string& site);

  // Notes the city list when the city was not found on it: a list that came
  // whole and holds the run's markers (listRecognised) does not list the
  // city; otherwise the list could not be read.
  void CityNotFound(const TFetchOutcome& fetch, bool listRecognised);

  // Notes a page fetched on the way to the result pages (the city page). It
  // failed when it lacks what the run looks for on it (recognised false):
  // through the failed fetch or the error status if any, else as not
  // recognised. A page cut short that still held it served the run.
  void LookupPage(TSitePage page, const TFetchOutcome& fetch, bool recognised);

  // Notes the probe fetch, which failed when the fetch failed: any page
  // that came is a verdict on the layout.
  void Probe(const TFetchOutcome& fetch);

  // Notes result page pageNo, which gave cards cards. It failed when the
  // fetch failed (its cards are kept), when it gave no card and answered
  // with an error status, or when it came whole but is not one of the site's
  // result pages (recognised false). A page with an error status that gives
  // cards counts as read: the site answered with its page.
  void ResultPage(int pageNo, const TFetchOutcome& fetch, std::size_t cards, bool recognised);

  // Notes that result page pageNo, noted just before, held more cards than
  // limit allows, and that the run stopped there: unless an earlier failure
  // is kept, the run ends as CardLimit.
  void CardLimit(int pageNo, const TFetchOutcome& fetch, std::size_t limit);

  // Ends the run begun before, if any, and keeps outcome, that of a run made
  // elsewhere, as the next one.
  void Add(TSiteOutcome outcome);

  // Ends the last run and returns every outcome in the order of the runs.
  std::vector<TSiteOutcome> Finish();

 private:
  void Fail(TSitePage page, int pageNo, const TFetchOutcome& fetch, bool notRecognised);
  void EndRun();

  std::vector<TSiteOutcome> FDone;
  TSiteOutcome FRun;
  bool FRunning = false;
  bool FFailed = false;
};

// Returns the status text shown while a site's city list is fetched:
// "正在连接" + site + "…".
std::string ContactText(const std::string& site);

// Returns why a failure happened in a few plain Chinese words, such as
// "服务器错误 503", "连接超时" or "第2页时结果超过2000条".
std::string FailureReason(const TPageFailure& failure);

// Returns the window's summary of the sites that could not be read or
// stopped early, e.g. "未能读取：中华英才（服务器错误 503）；58同城（第3页起连接超时）；
// 赶集网（第2页时结果超过2000条）"; empty when every site was read.
std::string FailureSummary(const std::vector<TSiteOutcome>& outcomes);
