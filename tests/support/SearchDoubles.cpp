#include "SearchDoubles.h"

#include <stdexcept>

std::string TMemorySpider::GetPage(const std::string& address, bool includeHeaders) {
  FRequests.emplace_back(address, includeHeaders);
  if (FLog) FLog->push_back(address);
  const auto page = FPages.find(address);
  return page == FPages.end() ? std::string() : page->second;
}

TSearchRequest TRecordingHost::ReadParams() {
  Step();
  return FRequest;
}

void TRecordingHost::ShowProgress(const std::string& message) {
  FEvents.push_back({"progress", message, {}});
  FProgress.push_back(message);
  Step();
}

void TRecordingHost::ShowResults(const std::string& batch, const std::vector<TCard>& cards) {
  FEvents.push_back({"results", batch, cards});
  FBatches.push_back(batch);
  FCards.insert(FCards.end(), cards.begin(), cards.end());
  Step();
}

void TRecordingHost::Step() {
  if (FCalls++ == FFailAtCall) throw std::runtime_error("host failure");
}
