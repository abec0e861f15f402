#include "CliHost.h"
#include "pages/UCardHtml.h"

#include "store/USiftSettings.h"

TCliHost::TCliHost(const TSearchRequest& request, TCliOutput& output,
                   const std::optional<std::string>& storeFolder)
    : FRequest(request), FOutput(output), FNoHistory(!storeFolder) {
  if (FNoHistory) return;
  FWriter = std::make_unique<TJobsWriter>(*storeFolder, [this](const TStoreOpening& opening) {
    std::lock_guard<std::mutex> lock(FMutex);
    FOpening.FPath = opening.FPath;
    FOpening.FMovedTo = opening.FMovedTo;
    FOpening.FProblem = opening.FProblem;
    FOpening.FFault = opening.FFault;
    FOpening.FReadOnly = opening.FReadOnly;
    FFreshStore = opening.FStore != nullptr;
  });
  FWriter->Post([this](TJobsStore* store) {
    std::vector<std::string> words;
    std::string failure = "the store is left out";
    try {
      if (store != nullptr) words = BlockWords(*store);
      if (store != nullptr) failure.clear();
    } catch (const TStoreError& error) {
      failure = error.what();
    }
    std::lock_guard<std::mutex> lock(FMutex);
    FBlockWords = words;
    FBlockWordsFailure = failure;
  });
}

// The writer (and its thread) ends before the members its work writes.
TCliHost::~TCliHost() {
  FSearch.reset();
  FWriter.reset();
}

TSearchRequest TCliHost::ReadParams() {
  if (!FSearch) {
    FSearch = std::make_unique<TRememberedSearch>(FWriter.get(), FRequest,
                                                  [this](const std::string& reason) {
                                                    std::lock_guard<std::mutex> lock(FMutex);
                                                    FFailure = reason;
                                                  });
  }
  return FRequest;
}

void TCliHost::ShowProgress(const std::string& message) {
  FOutput.Progress(message);
}

void TCliHost::ShowResults(const std::vector<TCard>& cards) {
  for (const TCard& card : cards) FCardNos.push_back(card.FNo);
  const std::vector<std::int32_t> sameAs =
      FSearch->Page(cards, [this](const std::vector<TCardMark>& marks) {
        std::lock_guard<std::mutex> lock(FMutex);
        for (const TCardMark& mark : marks) FMarks[mark.FNo] = mark;
      });
  FOutput.Results(CardsHtml(cards), cards, sameAs);
}

void TCliHost::SiteStarting(const std::string& site) {
  FOutput.SiteStarting(site);
}

void TCliHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  FOutcomes = outcomes;
  FSearch->End(outcomes, nullptr);
}

TCliMarks TCliHost::Marks() {
  if (FNoHistory) {
    // Without the store every card counts as new, seen first today.
    std::map<std::int32_t, TCardMark> marks;
    const std::string today = LocalTimeNow().substr(0, 10);
    for (std::int32_t no : FCardNos) marks[no] = TCardMark{no, TJobMark{true, today}, {}};
    return marks;
  }
  FWriter->Drain();
  std::lock_guard<std::mutex> lock(FMutex);
  if (!FFailure.empty()) return std::nullopt;
  return FMarks;
}

std::vector<std::string> TCliHost::KeptBlockWords() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FBlockWords;
}

void TCliHost::Shown(const std::vector<std::int32_t>& cardNos) {
  if (FNoHistory) return;
  FSearch->Shown(cardNos);
  FWriter->Drain();
}

std::string TCliHost::StoreNotes() const {
  if (FNoHistory) return std::string();
  const std::string blockWords = FBlockWordsFailure.empty()
                                     ? std::string()
                                     : "korvanta-cli: the kept block list could not be read (" +
                                           FBlockWordsFailure + "): no card is left out by it\n";
  return StoreOpeningNotes() + blockWords;
}

std::string TCliHost::StoreOpeningNotes() const {
  const std::string store =
      "korvanta-cli: the jobs store " + (FOpening.FPath.empty() ? "" : FOpening.FPath + " ");
  std::string notes;
  if (!FOpening.FMovedTo.empty()) {
    notes = store + "is damaged (" + FOpening.FProblem + "); it was moved to " + FOpening.FMovedTo +
            (FFreshStore ? " and a fresh one started\n" : "\n");
  } else if (FOpening.FReadOnly) {
    // Its writes fail as told here: the search's failure says nothing more.
    return store + "is read-only (" + FOpening.FProblem +
           "): the search is not remembered and the cards are shown unmarked\n";
  } else if (FOpening.FFault == TStoreFault::Newer) {
    return store + "was made by a newer version of Korvanta (" + FOpening.FProblem +
           "): it is left as it is, the search is not remembered and the cards are shown "
           "unmarked\n";
  } else if (!FOpening.FProblem.empty()) {
    return store + "could not be opened (" + FOpening.FProblem +
           "): it is left as it is, the search is not remembered and the cards are shown "
           "unmarked\n";
  }
  if (!FFailure.empty()) {
    notes += store + "failed (" + FFailure +
             "): the search is not remembered and the cards are shown unmarked\n";
  }
  return notes;
}
