// Fetches on threads of their own: the owner never waits on the network, a
// stop ends the stopped job's fetch at once and no other, an error in a job
// reaches its failure handler, and the owner's end stops and joins them all.
#include "web/UFetchThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>

#include "CurlEnvironment.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "web/UWebSpider.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

const char kSilent[] = "http://jobs.example.com/silent.html";

// A replay whose one page is accepted and never answered, set as the proxy.
class FetchThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FPages.Write("manifest.tsv", std::string(kSilent) + "\t200\ttext/html\t!never\n");
    FReplay = std::make_unique<TReplayServer>(std::vector<std::string>{FPages.Path()});
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("http_proxy", FReplay->ProxyUrl().c_str(), 1);
  }
  void TearDown() override { unsetenv("http_proxy"); }

  // Work that fetches the silent page and tells how the fetch ended.
  static TFetchThreads::TWork FetchSilent(std::promise<TFetchKind>& ended) {
    return [&ended](TwebSpider& spider) {
      spider.GetPage(kSilent, false);
      ended.set_value(spider.LastOutcome().FKind);
    };
  }
  static TFetchThreads::TFailure NoFailure() {
    return [](const std::string& what) { ADD_FAILURE() << what; };
  }

  TTempDir FPages;
  std::unique_ptr<TReplayServer> FReplay;
};

TEST_F(FetchThreadsTest, StopEndsOnlyTheStoppedJobsFetch) {
  std::promise<TFetchKind> first;
  std::promise<TFetchKind> second;
  // Goes before the promises, which its jobs fulfil.
  TFetchThreads threads;
  const auto start = steady_clock::now();
  const TFetchThreads::TJob job = threads.Start(TFetchLimits(), FetchSilent(first), NoFailure());
  threads.Start(TFetchLimits(), FetchSilent(second), NoFailure());
  EXPECT_LT(steady_clock::now() - start, seconds(2));
  std::future<TFetchKind> firstEnd = first.get_future();
  std::future<TFetchKind> secondEnd = second.get_future();
  ASSERT_EQ(firstEnd.wait_for(milliseconds(500)), std::future_status::timeout);

  threads.Stop(job);
  ASSERT_EQ(firstEnd.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_EQ(firstEnd.get(), TFetchKind::Stopped);
  EXPECT_EQ(secondEnd.wait_for(milliseconds(500)), std::future_status::timeout);
}

// The owner's end does not wait out the fetches' limits (30 s and more here).
TEST_F(FetchThreadsTest, EndStopsAndJoinsEveryJob) {
  std::promise<TFetchKind> first;
  std::promise<TFetchKind> second;
  std::future<TFetchKind> firstEnd = first.get_future();
  std::future<TFetchKind> secondEnd = second.get_future();
  steady_clock::time_point start;
  {
    TFetchThreads threads;
    threads.Start(TFetchLimits(), FetchSilent(first), NoFailure());
    threads.Start(TFetchLimits(), FetchSilent(second), NoFailure());
    ASSERT_EQ(firstEnd.wait_for(milliseconds(500)), std::future_status::timeout);
    start = steady_clock::now();
  }
  EXPECT_LT(steady_clock::now() - start, seconds(10));
  // Joined: both works have run to their end.
  ASSERT_EQ(firstEnd.wait_for(milliseconds(0)), std::future_status::ready);
  ASSERT_EQ(secondEnd.wait_for(milliseconds(0)), std::future_status::ready);
  EXPECT_EQ(firstEnd.get(), TFetchKind::Stopped);
  EXPECT_EQ(secondEnd.get(), TFetchKind::Stopped);
}

TEST_F(FetchThreadsTest, ErrorInAJobReachesItsFailureHandler) {
  std::promise<std::string> failure;
  std::future<std::string> told = failure.get_future();
  TFetchThreads threads;
  threads.Start(
      TFetchLimits(), [](TwebSpider&) { throw std::runtime_error("page too strange"); },
      [&failure](const std::string& what) { failure.set_value(what); });
  ASSERT_EQ(told.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_EQ(told.get(), "page too strange");
}

}  // namespace
