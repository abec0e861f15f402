// Test doubles of the search core: a fetcher that answers from memory and a
// search host that records what a worker hands over.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "web/UWebSpider.h"

// A fetcher that answers from FPages, URL to body (an unknown URL fails:
// empty text); GetPageUtf8 reaches it too. Every request is recorded in
// FRequests and, when a log is given, its address in that log as well (the
// log outlives a fetcher that a worker owns). The fetchers of one search,
// which read sites side by side, share the log under logLock.
class TMemorySpider : public TwebSpider {
 public:
  TMemorySpider() = default;
  TMemorySpider(std::map<std::string, std::string> pages, std::vector<std::string>& log,
                std::mutex& logLock)
      : FPages(std::move(pages)), FLog(&log), FLogLock(&logLock) {}

  std::string GetPage(const std::string& address, bool includeHeaders) override;

  std::map<std::string, std::string> FPages;
  std::vector<std::pair<std::string, bool>> FRequests;  // address, includeHeaders

 private:
  std::vector<std::string>* FLog = nullptr;
  std::mutex* FLogLock = nullptr;
};

// One hand-over as the host saw it.
struct TEvent {
  std::string FKind;  // "progress" or "results"
  std::string FText;
  std::vector<TCard> FCards;
};

// A search host that hands out FRequest and records every hand-over on the
// thread that makes it: in order in FEvents, and by kind in FProgress,
// FBatches and FCards. The call numbered FFailAtCall (0 = ReadParams)
// throws instead. What it is told beside the hand-overs (a site run starts,
// the outcomes) goes to FTold, each text after the number of hand-overs made
// before it.
class TRecordingHost : public TSearchHost {
 public:
  TRecordingHost() = default;
  explicit TRecordingHost(TSearchRequest request) : FRequest(std::move(request)) {}

  TSearchRequest ReadParams() override;
  void ShowProgress(const std::string& message) override;
  void ShowResults(const std::vector<TCard>& cards) override;
  void SiteStarting(const std::string& site) override;
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override;

  TSearchRequest FRequest;
  std::vector<TEvent> FEvents;
  std::vector<std::string> FProgress;
  std::vector<std::string> FBatches;
  std::vector<TCard> FCards;
  int FFailAtCall = -1;  // the call that throws, or -1
  std::vector<std::string> FTold;
  std::string FFailOnStart;            // SiteStarting for this site (GBK) throws
  std::set<std::thread::id> FThreads;  // the threads that called the host

 private:
  void Step();
  void Tell(const std::string& text);

  int FCalls = 0;
};
