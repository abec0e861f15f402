// Two searches at once, each on its own TJobSearch started as the window
// starts them, through the real fetcher and korvanta-replay on the recorded
// sites. Their hand-overs run on one "main thread" of the test while the
// worker waits, as the window runs them. Each search must hand over exactly
// what it hands over when it runs alone. Run under ThreadSanitizer by the
// tsan preset.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CliSearch.h"
#include "CurlEnvironment.h"
#include "ReplayServer.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

// A thread that runs calls one at a time; the caller waits for each, and a
// failure of the call is thrown again in the caller.
class TMainThread {
 public:
  TMainThread() : FThread([this] { Loop(); }) {}
  ~TMainThread() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
    }
    FWake.notify_one();
    FThread.join();
  }

  void Run(std::function<void()> call) {
    std::packaged_task<void()> task(std::move(call));
    std::future<void> done = task.get_future();
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQueue.push_back(std::move(task));
    }
    FWake.notify_one();
    done.get();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
      if (FQueue.empty()) return;
      std::packaged_task<void()> task = std::move(FQueue.front());
      FQueue.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<std::packaged_task<void()>> FQueue;
  bool FStopping = false;
  std::thread FThread;
};

// Two searches meet here at their first page batch, each waiting on its
// worker thread for the other, so that both are surely under way at once.
class TMeeting {
 public:
  // Waits until both have arrived; false when the other has not come in time.
  bool Arrive() {
    std::unique_lock<std::mutex> lock(FMutex);
    ++FArrived;
    FBoth.notify_all();
    return FBoth.wait_for(lock, std::chrono::seconds(60), [this] { return FArrived == 2; });
  }

 private:
  std::mutex FMutex;
  std::condition_variable FBoth;
  int FArrived = 0;
};

// The host of one search. Its calls run on the main thread; what they record
// is read by the test after kSearchEnded.
class TMainThreadHost : public TSearchHost {
 public:
  TMainThreadHost(TMainThread& main, TSearchRequest request)
      : FMain(main), FRequest(std::move(request)) {}

  TSearchRequest ReadParams() override {
    TSearchRequest copy;
    FMain.Run([&] { copy = FRequest; });
    return copy;
  }
  void ShowProgress(const std::string& message) override {
    FMain.Run([&] {
      FEvents.push_back("progress:" + message);
      if (message == kSearchEnded) FClosed.set_value();
    });
  }
  void ShowResults(const std::vector<TCard>& cards) override {
    const std::string batch = CardsHtml(cards);
    if (FMeeting) {
      FMet = FMeeting->Arrive();
      FMeeting = nullptr;
    }
    FMain.Run([&] { FEvents.push_back("results:" + batch); });
  }

  // Makes the worker wait at its first page batch for the other search.
  void MeetAtFirstBatch(TMeeting& meeting) { FMeeting = &meeting; }
  bool Met() const { return FMet; }

  // Waits for kSearchEnded; false when it has not come within the time.
  bool WaitForClose(std::chrono::seconds time) {
    return FClosedFuture.wait_for(time) == std::future_status::ready;
  }

  std::vector<std::string> FEvents;  // written on the main thread only

 private:
  TMainThread& FMain;
  TSearchRequest FRequest;
  TMeeting* FMeeting = nullptr;  // used on the worker thread only
  bool FMet = false;
  std::promise<void> FClosed;
  std::future<void> FClosedFuture = FClosed.get_future();
};

// Tells when the last holder is gone. The factory and every fetcher of a
// search hold it, so it tells when the worker, its site workers and all
// their fetchers are gone and nothing of the search touches its host.
struct TReleaseToken {
  std::promise<void> FReleased;
  ~TReleaseToken() { FReleased.set_value(); }
};

// The real fetcher, holding its search's release token.
class TReleaseSignallingSpider : public TwebSpider {
 public:
  explicit TReleaseSignallingSpider(std::shared_ptr<TReleaseToken> token)
      : FToken(std::move(token)) {}

 private:
  std::shared_ptr<TReleaseToken> FToken;
};

// One search on a worker thread of its own, as the window starts it.
class TSearch {
 public:
  TSearch(TMainThread& main, TSearchRequest request)
      : FHost(std::make_shared<TMainThreadHost>(main, std::move(request))) {}

  TMainThreadHost& Host() { return *FHost; }

  void Start() {
    auto token = std::make_shared<TReleaseToken>();
    FReleased = token->FReleased.get_future();
    FWorker = TJobSearch::Start(
        FHost, [token] { return std::make_unique<TReleaseSignallingSpider>(token); });
  }

  // Waits until the search has handed over kSearchEnded, lets it go and waits
  // until its worker is gone; returns what it handed over (empty when it
  // took too long).
  std::vector<std::string> Finish() {
    const auto limit = std::chrono::seconds(120);
    if (!FHost->WaitForClose(limit)) return {};
    FWorker.reset();
    if (FReleased.wait_for(limit) != std::future_status::ready) return {};
    return FHost->FEvents;
  }

 private:
  std::shared_ptr<TMainThreadHost> FHost;
  std::shared_ptr<TJobSearch> FWorker;
  std::future<void> FReleased;
};

TSearchRequest AllSites(const char* cityUtf8, const char* keywordUtf8, int pages) {
  TSearchRequest request;
  request.FCity = std::string(cityUtf8);
  request.FKeyword = std::string(keywordUtf8);
  for (const TJobSite& site : Sites()) request.FPages[SiteNo(site)] = pages;
  return request;
}

class ConcurrentSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FReplay = new TReplayServer({SitesDir()});
    // Set before any worker thread exists; the fetcher reads it per request.
    setenv("http_proxy", FReplay->ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
  }
  static void TearDownTestSuite() {
    delete FReplay;
    FReplay = nullptr;
  }

  static TReplayServer* FReplay;
};
TReplayServer* ConcurrentSearchTest::FReplay = nullptr;

TEST_F(ConcurrentSearchTest, TwoSearchesAtOnceHandOverWhatEachDoesAlone) {
  const TSearchRequest first = AllSites(u8"北京", u8"java", 2);
  const TSearchRequest second = AllSites(u8"上海", u8"销售", 2);
  TMainThread main;

  std::vector<std::string> alone[2];
  for (int i = 0; i < 2; ++i) {
    TSearch search(main, i == 0 ? first : second);
    search.Start();
    alone[i] = search.Finish();
    // Every site x 2 pages, a status text and a batch each, and kSearchEnded.
    ASSERT_EQ(alone[i].size(), kSiteCount * 2 * 2 + 1);
  }

  TSearch firstSearch(main, first), secondSearch(main, second);
  TMeeting meeting;
  firstSearch.Host().MeetAtFirstBatch(meeting);
  secondSearch.Host().MeetAtFirstBatch(meeting);
  firstSearch.Start();
  secondSearch.Start();
  EXPECT_EQ(firstSearch.Finish(), alone[0]);
  EXPECT_EQ(secondSearch.Finish(), alone[1]);
  // Read after the workers are gone.
  EXPECT_TRUE(firstSearch.Host().Met() && secondSearch.Host().Met());
}

}  // namespace
