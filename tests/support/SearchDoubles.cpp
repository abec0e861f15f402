/*
 * TMemorySpider answers from its map of pages, recording each request and, when given a shared
 * log, appending the address under the shared mutex. TRecordingHost records each hand-over and
 * then calls Step. Step notes the calling thread and throws on the call numbered FFailAtCall. Tell
 * records side messages prefixed with the number of events so far.
 */
#include "SearchDoubles.h"

#include <stdexcept>

#include "pages/UCardHtml.h"

std::string TMemorySpider::GetPage(const std::string& address, bool includeHeaders) {
  FRequests.emplace_back(address, includeHeaders);
  if (FLog) {
    // The lock stays empty when no mutex was given, and the log is then written unlocked.
    std::unique_lock<std::mutex> lock;
    if (FLogLock) lock = std::unique_lock<std::mutex>(*FLogLock);
    FLog->push_back(address);
  }
  const auto page = FPages.find(address);
  return page == FPages.end() ? std::string() : page->second;
}

TSearchRequest TRecordingHost::ReadParams() {
  Step();
  return FRequest;
}

void TRecordingHost::ShowProgress(const std::string& message) {
  // The event is recorded before Step, so a call that throws still appears in FEvents.
  FEvents.push_back({"progress", message, {}});
  FProgress.push_back(message);
  Step();
}

void TRecordingHost::ShowResults(const std::vector<TCard>& cards) {
  const std::string batch = CardsHtml(cards);
  FEvents.push_back({"results", batch, cards});
  FBatches.push_back(batch);
  FCards.insert(FCards.end(), cards.begin(), cards.end());
  Step();
}

void TRecordingHost::SiteStarting(const std::string& site) {
  Tell("starting " + site);
  // The start is told before the throw, so FTold shows the failing site.
  if (site == FFailOnStart) throw std::runtime_error("host failure");
}

void TRecordingHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  for (const TSiteOutcome& outcome : outcomes) {
    Tell(outcome.FSite + " pages " + std::to_string(outcome.FPagesRead) + " cards " +
         std::to_string(outcome.FCards) +
         (outcome.Failed() ? " failed at " + outcome.FFailure.FFetch.FAddress : ""));
  }
  Tell(FailureSummary(outcomes));
}

void TRecordingHost::Step() {
  FThreads.insert(std::this_thread::get_id());
  // The post-increment makes ReadParams call 0. With FFailAtCall 1, the first hand-over after
  // ReadParams throws, and -1 never matches.
  if (FCalls++ == FFailAtCall) throw std::runtime_error("host failure");
}

void TRecordingHost::Tell(const std::string& text) {
  FThreads.insert(std::this_thread::get_id());
  // For example, "2 starting a" is told after two hand-overs.
  FTold.push_back(std::to_string(FEvents.size()) + " " + text);
}
