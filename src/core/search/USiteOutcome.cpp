/*
 * Turns the notes a site run makes on each page into that run's outcome, and builds Chinese status
 * texts from outcomes. Begin opens a run in FRun. The note methods pass failures to Fail, which
 * keeps only the first. EndRun picks the state from that failure and the card count, then moves
 * FRun into FDone. Finish ends the last run and hands FDone over, leaving it empty.
 */
#include "search/USiteOutcome.h"

#include <utility>

#include "search/UOutcomeTexts.h"

void TSiteOutcomes::Begin(const std::string& site) {
  // Closing the previous run here keeps the outcomes in the order the runs began.
  EndRun();
  FRun = TSiteOutcome();
  FRun.FSite = site;
  FRunning = true;
  FFailed = false;
}

void TSiteOutcomes::CityNotFound(const TFetchOutcome& fetch, bool listRecognised) {
  // The city counts as not listed only when the list came whole and held the markers. Any other
  // case is a failure of the city list, noted as page 0.
  if (!fetch.Failed() && listRecognised) {
    FRun.FState = TSiteState::CityNotListed;
  } else {
    Fail(TSitePage::CityList, 0, fetch, !listRecognised);
  }
}

void TSiteOutcomes::LookupPage(TSitePage page, const TFetchOutcome& fetch, bool recognised) {
  if (!recognised) Fail(page, 0, fetch, true);
}

void TSiteOutcomes::Probe(const TFetchOutcome& fetch) {
  if (fetch.Failed()) Fail(TSitePage::Probe, 1, fetch, false);
}

void TSiteOutcomes::ResultPage(int pageNo, const TFetchOutcome& fetch, std::size_t cards,
                               bool recognised) {
  FRun.FCards += static_cast<int>(cards);
  // Cards are counted even when the page fails. A page answering 503 that still gave 3 cards
  // counts as read.
  if (fetch.Failed() || (cards == 0 && fetch.ErrorStatus()) || !recognised) {
    Fail(TSitePage::ResultPage, pageNo, fetch, !recognised);
  } else {
    ++FRun.FPagesRead;
  }
}

void TSiteOutcomes::CardLimit(int pageNo, const TFetchOutcome& fetch, std::size_t limit) {
  // The early return also keeps a limit from being written onto an earlier failure, so the run
  // keeps that failure's state.
  if (FFailed) return;
  Fail(TSitePage::ResultPage, pageNo, fetch, false);
  FRun.FFailure.FCardLimit = limit;
}

void TSiteOutcomes::Add(TSiteOutcome outcome) {
  EndRun();
  FDone.push_back(std::move(outcome));
}

std::vector<TSiteOutcome> TSiteOutcomes::Finish() {
  EndRun();
  return std::exchange(FDone, {});
}

void TSiteOutcomes::Fail(TSitePage page, int pageNo, const TFetchOutcome& fetch,
                         bool notRecognised) {
  if (FFailed) return;
  FFailed = true;
  FRun.FFailure.FPage = page;
  FRun.FFailure.FPageNo = pageNo;
  FRun.FFailure.FFetch = fetch;
  // An error status or a failed fetch says more than the missing markers.
  FRun.FFailure.FNotRecognised = notRecognised && !fetch.Failed() && !fetch.ErrorStatus();
}

void TSiteOutcomes::EndRun() {
  if (!FRunning) return;
  if (FFailed && FRun.FFailure.FCardLimit > 0) {
    FRun.FState = TSiteState::CardLimit;
  } else if (FFailed) {
    // A failure on result page 3 after 20 cards gives StoppedEarly. A failure on the probe gives
    // NotRead even if cards came later, since only the first failure is kept.
    const bool gaveCards = FRun.FCards > 0 && FRun.FFailure.FPage == TSitePage::ResultPage;
    FRun.FState = gaveCards ? TSiteState::StoppedEarly : TSiteState::NotRead;
  }
  FDone.push_back(std::move(FRun));
  FRunning = false;
}

std::string ContactText(const std::string& site) {
  static const std::string kContacting = u8"正在连接";
  static const std::string kEllipsis = u8"…";
  return kContacting + site + kEllipsis;
}

std::string FailureReason(const TPageFailure& failure) {
  return FilledIn(CauseWords(CauseOf(failure)).FChinese, FailureValues(failure));
}

std::string FailureSummary(const std::vector<TSiteOutcome>& outcomes) {
  static const std::string kHead = u8"未能读取：";
  static const std::string kSeparator = u8"；";
  std::string summary;
  for (const TSiteOutcome& outcome : outcomes) {
    if (!outcome.Failed()) continue;
    // The head goes before the first failed site and the separator before each later one; with no
    // failed site the summary stays empty.
    summary += summary.empty() ? kHead : kSeparator;
    summary += FilledIn(StateWords(outcome.FState).FChinese,
                        {{"site", outcome.FSite},
                         {"page_no", std::to_string(outcome.FFailure.FPageNo)},
                         {"reason", FailureReason(outcome.FFailure)}});
  }
  return summary;
}
