// Test doubles of the search core: a fetcher that answers from memory and a
// search host that records what a worker hands over.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "search/USearchHost.h"
#include "web/UWebSpider.h"

// A fetcher that answers from FPages, URL to body (an unknown URL fails:
// empty text); GetPageUtf8 reaches it too. Every request is recorded in
// FRequests and, when a log is given, its address in that log as well (the
// log outlives a fetcher that a worker owns).
class TMemorySpider : public TwebSpider {
 public:
  TMemorySpider() = default;
  TMemorySpider(std::map<std::string, std::string> pages, std::vector<std::string>& log)
      : FPages(std::move(pages)), FLog(&log) {}

  std::string GetPage(const std::string& address, bool includeHeaders) override;

  std::map<std::string, std::string> FPages;
  std::vector<std::pair<std::string, bool>> FRequests;  // address, includeHeaders

 private:
  std::vector<std::string>* FLog = nullptr;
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
// throws instead.
class TRecordingHost : public TSearchHost {
 public:
  TRecordingHost() = default;
  explicit TRecordingHost(TSearchRequest request) : FRequest(std::move(request)) {}

  TSearchRequest ReadParams() override;
  void ShowProgress(const std::string& message) override;
  void ShowResults(const std::string& batch, const std::vector<TCard>& cards) override;

  TSearchRequest FRequest;
  std::vector<TEvent> FEvents;
  std::vector<std::string> FProgress;
  std::vector<std::string> FBatches;
  std::vector<TCard> FCards;
  int FFailAtCall = -1;  // the call that throws, or -1

 private:
  void Step();

  int FCalls = 0;
};
