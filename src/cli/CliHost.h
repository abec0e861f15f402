// TCliHost: the search host of korvanta-cli. The search runs on the main
// thread, so each hand-over goes straight to the output format; the site
// outcomes are kept for main. The cards are remembered in the jobs store by
// its writer thread, which the host owns.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CliOutput.h"
#include "search/USearchHost.h"
#include "store/URememberedSearch.h"

class TCliHost : public TSearchHost {
 public:
  // Remembers the search in the jobs store of storeFolder; without one
  // nothing is read or written and every card counts as new.
  TCliHost(const TSearchRequest& request, TCliOutput& output,
           const std::optional<std::string>& storeFolder);
  ~TCliHost() override;

  TSearchRequest ReadParams() override;
  void ShowProgress(const std::string& message) override;
  void ShowResults(const std::vector<TCard>& cards) override;
  void SiteStarting(const std::string& site) override;
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override;

  // Returns the outcomes of the search, once it has ended.
  const std::vector<TSiteOutcome>& Outcomes() const { return FOutcomes; }

  // Waits until the store has the whole search, then returns the cards'
  // marks: none when the store could not tell.
  TCliMarks Marks();

  // Returns the block words kept in the store, once Marks() has
  // returned; none without the store or when it could not be read.
  std::vector<std::string> KeptBlockWords();

  // Marks the jobs of the cards numbered cardNos as shown to the user (their
  // output was written whole) and waits until the store has it.
  void Shown(const std::vector<std::int32_t>& cardNos);

  // Returns what standard error says of the store (lines), once
  // Marks() has returned; empty when all went well.
  std::string StoreNotes() const;

 private:
  // Returns what standard error says of opening and using the store.
  std::string StoreOpeningNotes() const;

  TSearchRequest FRequest;
  TCliOutput& FOutput;
  std::vector<TSiteOutcome> FOutcomes;
  bool FNoHistory;
  std::vector<std::int32_t> FCardNos;

  // Written on the writer thread, read after it has drained.
  std::mutex FMutex;
  TStoreOpening FOpening;    // without its store
  bool FFreshStore = false;  // a damaged store was replaced by a fresh one
  std::map<std::int32_t, TCardMark> FMarks;
  std::string FFailure;
  std::vector<std::string> FBlockWords;
  std::string FBlockWordsFailure;  // why the kept block words could not be read

  std::unique_ptr<TJobsWriter> FWriter;
  std::unique_ptr<TRememberedSearch> FSearch;
};
