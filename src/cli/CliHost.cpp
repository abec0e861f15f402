/*
 * Joins a search that runs on the main thread to the CLI output and to the jobs store. The
 * constructor starts a TJobsWriter whose callbacks record how the store opened and which block
 * words it keeps. ReadParams creates the TRememberedSearch, and ShowResults and ShowOutcomes feed
 * it each page and then the outcomes. Marks and Shown drain the writer before reading, under
 * FMutex, what its thread wrote. Without a store folder no writer is made, and TRememberedSearch
 * gets a null writer.
 */
#include "CliHost.h"

#include "CliLanguage.h"
#include "pages/UCardHtml.h"

#include "store/USiftSettings.h"

TCliHost::TCliHost(const TSearchRequest& request, TCliOutput& output,
                   const std::optional<std::string>& storeFolder)
    : FRequest(request), FOutput(output), FNoHistory(!storeFolder) {
  if (FNoHistory) return;
  // Copies the opening's fields but not its store pointer. It keeps only whether a store exists,
  // which StoreOpeningNotes reads when the store was moved, to tell whether a fresh one was
  // started.
  FWriter = std::make_unique<TJobsWriter>(*storeFolder, [this](const TStoreOpening& opening) {
    std::lock_guard<std::mutex> lock(FMutex);
    FOpening.FPath = opening.FPath;
    FOpening.FMovedTo = opening.FMovedTo;
    FOpening.FProblem = opening.FProblem;
    FOpening.FFault = opening.FFault;
    FOpening.FReadOnly = opening.FReadOnly;
    FFreshStore = opening.FStore != nullptr;
  });
  // A null store leaves the "left out" text as the failure, and a read error keeps its message;
  // StoreNotes later turns either into a line.
  FWriter->Post([this](TJobsStore* store) {
    std::vector<std::string> words;
    std::string failure = Tr("the store is left out");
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
  // FSearch is reset first because it holds the writer's raw pointer, from FWriter.get().
  FSearch.reset();
  FWriter.reset();
}

TSearchRequest TCliHost::ReadParams() {
  if (!FSearch) {
    // FSearch is created lazily on the first call, so ReadParams must run before ShowResults and
    // ShowOutcomes, which dereference it. Its failure callback writes FFailure under FMutex, and a
    // non-empty FFailure later makes Marks return no marks.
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
  // The card numbers are kept for Marks, which without a store makes one mark per number.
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
  // Drain waits until the writer has run the posted work, so FMarks and FFailure are complete
  // before they are read.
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
  // When the store could not be opened, FBlockWordsFailure holds the "left out" text, so this line
  // follows the opening note.
  const std::string blockWords =
      FBlockWordsFailure.empty()
          ? std::string()
          : "korvanta-cli: " +
                Said(Tr("the kept block list could not be read (%s): no card is left out by it"),
                     FBlockWordsFailure) +
                '\n';
  return StoreOpeningNotes() + blockWords;
}

// Each note names the store's path followed by a space, or nothing when the
// path is not known.
std::string TCliHost::StoreOpeningNotes() const {
  // The trailing space fits the messages' "%sis" form: a path P gives "the jobs store P is
  // damaged", and an unknown path gives "the jobs store is damaged".
  const std::string path = FOpening.FPath.empty() ? "" : FOpening.FPath + " ";
  const auto note = [](const std::string& text) { return "korvanta-cli: " + text + '\n'; };
  std::string notes;
  // Only the moved case goes on to add FFailure. The read-only, newer and unopened cases return at
  // once, because their note already says the search is not remembered.
  if (!FOpening.FMovedTo.empty()) {
    notes = note(Said(FFreshStore ? Tr("the jobs store %sis damaged (%s); it was moved to %s and a "
                                       "fresh one started")
                                  : Tr("the jobs store %sis damaged (%s); it was moved to %s"),
                      path, FOpening.FProblem, FOpening.FMovedTo));
  } else if (FOpening.FReadOnly) {
    // Its writes fail as told here: the search's failure says nothing more.
    return note(Said(Tr("the jobs store %sis read-only (%s): the search is not remembered and the "
                        "cards are shown unmarked"),
                     path, FOpening.FProblem));
  } else if (FOpening.FFault == TStoreFault::Newer) {
    return note(Said(Tr("the jobs store %swas made by a newer version of Korvanta (%s): it is left "
                        "as it is, the search is not remembered and the cards are shown unmarked"),
                     path, FOpening.FProblem));
  } else if (!FOpening.FProblem.empty()) {
    return note(
        Said(Tr("the jobs store %scould not be opened (%s): it is left as it is, the search "
                "is not remembered and the cards are shown unmarked"),
             path, FOpening.FProblem));
  }
  if (!FFailure.empty()) {
    notes += note(Said(Tr("the jobs store %sfailed (%s): the search is not remembered and the "
                          "cards are shown unmarked"),
                       path, FFailure));
  }
  return notes;
}
