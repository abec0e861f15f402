/*
 * Records one search in the jobs store through the writer thread. The constructor posts
 * BeginSearch, Page posts each page to RememberPage and passes the marks back, Shown marks chosen
 * cards' jobs as shown, and End posts the tally and EndSearch. Every posted step shares one TState
 * through a shared_ptr captured by value, so the state lives on while steps are still queued.
 * After the first store failure TState::Run skips every later step; End still tries to note the
 * search as not remembered. SitesText, SitesOfText and RequestOf turn a request into the stored
 * sites text and back.
 */
#include "URememberedSearch.h"

#include <charconv>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "search/UOutcomeTexts.h"
#include "search/USites.h"
#include "store/UNewJobs.h"
#include "store/UStoreTime.h"

namespace {

// How a site fared, in English, for the store's record of the search.
std::string OutcomeText(const TSiteOutcome& outcome) {
  // With 2 pages read and 40 cards, this gives "<site>: <state words>, 2 pages, 40 cards".
  return outcome.FSite + ": " + StateRecordWords(outcome.FState) + ", " +
         std::to_string(outcome.FPagesRead) + " pages, " + std::to_string(outcome.FCards) +
         " cards";
}

std::string Joined(const std::vector<std::string>& texts, const std::string& separator) {
  std::string joined;
  // The separator goes only between texts: {"a", "b"} with ", " gives "a, b", and an empty list
  // gives an empty text.
  for (const std::string& text : texts) joined += (joined.empty() ? "" : separator) + text;
  return joined;
}

}  // namespace

struct TRememberedSearch::TState {
  std::int64_t FSearch = 0;  // 0 until BeginSearch has answered
  std::string FDay;
  bool FFailed = false;  // the store is left out of this search
  TStoreFault FFault = TStoreFault::Passing;
  std::string FProblem;
  int FCards = 0;
  // The distinct job ids across all pages; its size is the tally's job count.
  std::unordered_set<std::int64_t> FJobs;
  // The cards written and their marks, for the count of new jobs (UNewJobs.h).
  std::vector<TCard> FWritten;
  std::vector<TSiftMark> FWrittenMarks;
  // Maps card number to job id, so Shown can turn the card numbers it is given into jobs.
  std::map<std::int32_t, std::int64_t> FJobOfCard;
  // The jobs' statuses as the search's first page found them: read once a
  // search, for their cost grows with the jobs tracked.
  std::optional<TStatusLookup> FStatuses;
  // Called from Run at the first failure only, because every later step returns before reaching
  // it.
  TFailed FOnFailure;

  // Runs step against store; a failure leaves the store out of the rest of
  // the search and is told once.
  void Run(TJobsStore* store, const std::function<void(TJobsStore& store)>& step) {
    // Once a step has failed, no later step touches the store, so FSearch and FDay are never used
    // against a store that broke.
    if (FFailed) return;
    try {
      // A writer with no open store counts as a Passing failure, so End may still try to note the
      // search.
      if (store == nullptr) throw TStoreError("the store is not open", TStoreFault::Passing);
      step(*store);
    } catch (const TStoreError& failure) {
      FFailed = true;
      FFault = failure.Fault();
      FProblem = failure.what();
      if (FOnFailure) FOnFailure(FProblem);
    }
  }
};

std::string SitesText(const TSearchRequest& request) {
  std::vector<std::string> sites;
  // Sites() gives the order. Sites with 0 pages are left out: page counts 2, 0 and 1 for three
  // sites give "<first> 2, <third> 1".
  for (const TJobSite& site : Sites()) {
    const std::int32_t pages = request.FPages[SiteNo(site)];
    if (pages > 0) sites.push_back(site.FSiteName + " " + std::to_string(pages));
  }
  return Joined(sites, ", ");
}

std::vector<TSitePages> SitesOfText(const std::string& sites) {
  std::vector<TSitePages> entries;
  std::size_t at = 0;
  while (at < sites.size()) {
    std::size_t end = sites.find(", ", at);
    if (end == std::string::npos) end = sites.size();
    const std::string entry = sites.substr(at, end - at);
    // The last space splits the entry, so a site name that holds spaces keeps them. An entry
    // without a space gets an empty count.
    const std::size_t space = entry.rfind(' ');
    if (space == std::string::npos) {
      entries.push_back({entry, ""});
    } else {
      entries.push_back({entry.substr(0, space), entry.substr(space + 1)});
    }
    // Skips the ", " separator. Past the text's end, the loop stops.
    at = end + 2;
  }
  return entries;
}

TSearchRequest RequestOf(const TSearchSummary& search) {
  TSearchRequest request;
  request.FCity = search.FCity;
  request.FKeyword = search.FKeyword;
  for (const TSitePages& entry : SitesOfText(search.FSites)) {
    const TJobSite* site = FindSite(entry.FSite);
    std::int32_t pages = 0;
    const char* end = entry.FPages.data() + entry.FPages.size();
    // The count must be digits from end to end: an empty or partly numeric count fails here. It
    // leaves that site at 0, and so does an unknown site name.
    const auto [stop, error] = std::from_chars(entry.FPages.data(), end, pages);
    if (site != nullptr && error == std::errc() && stop == end)
      request.FPages[SiteNo(*site)] = pages;
  }
  return request;
}

TRememberedSearch::TRememberedSearch(TJobsWriter* writer, const TSearchRequest& request,
                                     TFailed failed, TShowing showing)
    : FWriter(writer), FShowing(showing), FState(std::make_shared<TState>()) {
  FState->FOnFailure = std::move(failed);
  if (FWriter == nullptr) return;
  // The start is stored in UTC, and the sites go in the SitesText form that RequestOf reads back.
  const TSearchValues values{UtcNow(), request.FCity, request.FKeyword, SitesText(request)};
  // The day is read once, on the caller's thread when the search is made, as the first ten
  // characters of the local time. Every later RememberPage and MarkShown uses it.
  FWriter->Post([state = FState, values, day = LocalTimeNow().substr(0, 10)](TJobsStore* store) {
    state->FDay = day;
    // FSearch is set only when BeginSearch succeeds; after a failure it stays 0, which End checks.
    state->Run(store, [&](TJobsStore& s) { state->FSearch = s.BeginSearch(values); });
  });
}

std::vector<std::int32_t> TRememberedSearch::Page(const std::vector<TCard>& cards, TMarked marked) {
  // Matching across sites runs on the caller's thread in FSameJobs, so sameAs is returned even
  // without a writer or after the store fails.
  std::vector<std::int32_t> sameAs;
  std::vector<TJobValues> jobs;
  for (const TCard& card : cards) {
    jobs.push_back(JobValuesOf(card));
    sameAs.push_back(FSameJobs.SameAs(jobs.back(), card.FNo));
  }
  if (FWriter == nullptr || cards.empty()) return sameAs;
  FWriter->Post([state = FState, jobs = std::move(jobs), cards, sameAs, marked = std::move(marked),
                 shown = FShowing == TShowing::AsHandedOver](TJobsStore* store) {
    state->Run(store, [&](TJobsStore& s) {
      const std::vector<TJobMark> marks = s.RememberPage(state->FSearch, jobs, state->FDay);
      // Tracked statuses are read on the first page that reaches the store and reused for the rest
      // of the search.
      if (!state->FStatuses) state->FStatuses.emplace(TrackedJobs(s));
      const TStatusLookup& statuses = *state->FStatuses;
      std::vector<TCardMark> cardMarks;
      std::vector<std::int64_t> ids;
      for (std::size_t i = 0; i < marks.size(); ++i) {
        // marks[i] belongs to cards[i] and jobs[i]; the status is looked up by the card's job
        // values.
        cardMarks.push_back(TCardMark{cards[i].FNo, marks[i], statuses.StatusOf(jobs[i])});
        state->FJobs.insert(marks[i].FJob);
        state->FJobOfCard[cards[i].FNo] = marks[i].FJob;
        state->FWritten.push_back(cards[i]);
        state->FWrittenMarks.push_back(
            TSiftMark{marks[i].FNew, sameAs[i], IsSetAside(cardMarks.back().FStatus)});
        ids.push_back(marks[i].FJob);
      }
      state->FCards += static_cast<int>(marks.size());
      // With AsHandedOver, each page's jobs are marked shown as soon as they are written, on the
      // search's day.
      if (shown) s.MarkShown(state->FSearch, ids, state->FDay);
      if (marked) marked(cardMarks);
    });
  });
  return sameAs;
}

void TRememberedSearch::Shown(const std::vector<std::int32_t>& cardNos) {
  if (FWriter == nullptr) return;
  FWriter->Post([state = FState, cardNos](TJobsStore* store) {
    state->Run(store, [&](TJobsStore& s) {
      std::vector<std::int64_t> ids;
      for (std::int32_t no : cardNos) {
        const auto found = state->FJobOfCard.find(no);
        // A card number that no written page holds is skipped, for example one from a page that
        // never reached the store.
        if (found != state->FJobOfCard.end()) ids.push_back(found->second);
      }
      s.MarkShown(state->FSearch, ids, state->FDay);
    });
  });
}

void TRememberedSearch::End(const std::vector<TSiteOutcome>& outcomes,
                            std::function<void(const TSearchTally& tally)> ended, TSearchEnd end) {
  if (FWriter == nullptr) {
    // Without a writer, ended is called at once, on the caller's thread, with a tally that is not
    // remembered and has zero counts.
    if (ended) ended(TSearchTally{false, 0, 0, 0, "the search is not remembered"});
    return;
  }
  std::vector<std::string> fared, notRead;
  for (const TSiteOutcome& outcome : outcomes) {
    fared.push_back(OutcomeText(outcome));
    if (outcome.Failed()) notRead.push_back(outcome.FSite);
  }
  FWriter->Post([state = FState, fared = Joined(fared, "; "), notRead = Joined(notRead, ", "),
                 ended = std::move(ended), end](TJobsStore* store) {
    // Counted from the state before any ending step, so the tally's job count stands even when the
    // store has failed.
    const auto jobs = static_cast<int>(state->FJobs.size());
    int newJobs = 0;
    const auto countNew = [&state](TJobsStore& s) {
      return static_cast<int>(
          NewJobCards(state->FWritten, state->FWrittenMarks, NewJobsFilter(s)).size());
    };
    if (state->FFailed) {
      // The search's row, where it was made in this very store, says so if
      // the store takes it; it was told already otherwise.
      if (store != nullptr && state->FSearch != 0 && state->FFault == TStoreFault::Passing) {
        try {
          newJobs = countNew(*store);
          store->EndSearch(state->FSearch, TSearchEnding{TSearchEnd::NotRemembered, state->FCards,
                                                         newJobs, fared, notRead});
        } catch (const TStoreError&) {
        }
      }
    } else {
      // The usual path counts new jobs with the filter kept now, then ends the search with the
      // given end.
      state->Run(store, [&](TJobsStore& s) {
        newJobs = countNew(s);
        s.EndSearch(state->FSearch, TSearchEnding{end, state->FCards, newJobs, fared, notRead});
      });
    }
    if (ended) {
      // FRemembered is false once any step failed, and FProblem then holds that failure's reason.
      ended(TSearchTally{!state->FFailed, state->FCards, jobs, newJobs, state->FProblem});
    }
  });
}
