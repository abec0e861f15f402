#include "URememberedSearch.h"

#include <utility>

#include "search/USites.h"
#include "web/UCodePage.h"

using korvanta::GbkToUtf8;

namespace {

// How a site fared, in English, for the store's record of the search.
std::string OutcomeText(const TSiteOutcome& outcome) {
  std::string text = GbkToUtf8(outcome.FSite) + ": ";
  switch (outcome.FState) {
    case TSiteState::Read:
      text += "read";
      break;
    case TSiteState::CityNotListed:
      text += "city not listed";
      break;
    case TSiteState::NotRead:
      text += "not read";
      break;
    case TSiteState::StoppedEarly:
      text += "stopped early";
      break;
    case TSiteState::CardLimit:
      text += "stopped at the card limit";
      break;
  }
  return text + ", " + std::to_string(outcome.FPagesRead) + " pages, " +
         std::to_string(outcome.FCards) + " cards";
}

std::string Joined(const std::vector<std::string>& texts, const std::string& separator) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : separator) + text;
  return joined;
}

}  // namespace

struct TRememberedSearch::TState {
  std::int64_t FSearch = 0;
  std::string FDay;
  bool FFailed = false;  // the store is left out of this search
  std::string FProblem;
  int FCards = 0;
  int FNewCards = 0;
  TFailed FOnFailure;

  // Runs step against store; a failure leaves the store out of the rest of
  // the search and is told once.
  void Run(TJobsStore* store, const std::function<void(TJobsStore& store)>& step) {
    if (FFailed) return;
    try {
      if (store == nullptr) throw TStoreError("the store is not open", false);
      step(*store);
    } catch (const TStoreError& failure) {
      FFailed = true;
      FProblem = failure.what();
      if (FOnFailure) FOnFailure(FProblem);
    }
  }
};

std::string SitesText(const TSearchRequest& request) {
  std::vector<std::string> sites;
  for (const TJobSite& site : Sites()) {
    const std::int32_t pages = request.*site.FPages;
    if (pages > 0) sites.push_back(GbkToUtf8(site.FSiteName) + " " + std::to_string(pages));
  }
  return Joined(sites, ", ");
}

TRememberedSearch::TRememberedSearch(TJobsWriter* writer, const TSearchRequest& request,
                                     TFailed failed)
    : FWriter(writer), FState(std::make_shared<TState>()) {
  FState->FOnFailure = std::move(failed);
  if (FWriter == nullptr) return;
  const TSearchValues values{LocalTimeNow(), GbkToUtf8(request.FCity), GbkToUtf8(request.FKeyword),
                             SitesText(request)};
  FWriter->Post([state = FState, values](TJobsStore* store) {
    state->FDay = values.FStarted.substr(0, 10);
    state->Run(store, [&](TJobsStore& s) { state->FSearch = s.BeginSearch(values); });
  });
}

std::vector<std::int32_t> TRememberedSearch::Page(const std::vector<TCard>& cards, TMarked marked) {
  std::vector<std::int32_t> sameAs;
  std::vector<TJobValues> jobs;
  for (const TCard& card : cards) {
    jobs.push_back(JobValuesOf(card));
    sameAs.push_back(FSameJobs.SameAs(jobs.back(), card.FNo));
  }
  if (FWriter == nullptr || cards.empty()) return sameAs;
  std::vector<std::int32_t> numbers;
  for (const TCard& card : cards) numbers.push_back(card.FNo);
  FWriter->Post([state = FState, jobs = std::move(jobs), numbers = std::move(numbers),
                 marked = std::move(marked)](TJobsStore* store) {
    state->Run(store, [&](TJobsStore& s) {
      const std::vector<TJobMark> marks = s.RememberPage(state->FSearch, jobs, state->FDay);
      std::vector<TCardMark> cardMarks;
      for (std::size_t i = 0; i < marks.size(); ++i) {
        cardMarks.push_back(TCardMark{numbers[i], marks[i]});
        state->FNewCards += marks[i].FNew ? 1 : 0;
      }
      state->FCards += static_cast<int>(marks.size());
      if (marked) marked(cardMarks);
    });
  });
  return sameAs;
}

void TRememberedSearch::End(const std::vector<TSiteOutcome>& outcomes,
                            std::function<void(const TSearchTally& tally)> ended) {
  if (FWriter == nullptr) {
    if (ended) ended(TSearchTally{false, 0, 0, "the search is not remembered"});
    return;
  }
  std::vector<std::string> fared, notRead;
  for (const TSiteOutcome& outcome : outcomes) {
    fared.push_back(OutcomeText(outcome));
    if (outcome.Failed()) notRead.push_back(GbkToUtf8(outcome.FSite));
  }
  FWriter->Post([state = FState, fared = Joined(fared, "; "), notRead = Joined(notRead, ", "),
                 ended = std::move(ended)](TJobsStore* store) {
    state->Run(store, [&](TJobsStore& s) {
      s.EndSearch(state->FSearch, state->FCards, state->FNewCards, fared, notRead);
    });
    if (ended) {
      ended(TSearchTally{!state->FFailed, state->FCards, state->FNewCards, state->FProblem});
    }
  });
}
