// The queue between a site's thread and the worker: items in order, a run's
// failure thrown in its place, a stopped queue ending the run.
#include "search/USiteQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TSiteHandOver Status(const std::string& text) {
  return {TSiteHandOver::TKind::kStatus, text, {}, {}};
}

TSiteHandOver Batch(const std::string& url) {
  return {TSiteHandOver::TKind::kBatch, {}, {TCard{0, "S", url, "C", "T", "D"}}, {}};
}

// Returns what Take hands out until the run has ended, as "s:text" and "b:url".
std::vector<std::string> TakeAll(TSiteQueue& queue) {
  std::vector<std::string> taken;
  TSiteHandOver item;
  while (queue.Take(item)) {
    taken.push_back(item.FKind == TSiteHandOver::TKind::kStatus ? "s:" + item.FStatus
                                                                : "b:" + item.FCards.at(0).FUrl);
  }
  return taken;
}

TEST(SiteQueueTest, HandsOutWhatAnotherThreadPushesInOrder) {
  TSiteQueue queue;
  // The taker waits for items that are not there yet.
  std::thread site([&queue] {
    for (int page = 1; page <= 50; ++page) {
      queue.Push(Status(std::to_string(page)));
      queue.Push(Batch("u" + std::to_string(page)));
    }
    queue.Finish(nullptr);
  });
  const std::vector<std::string> taken = TakeAll(queue);
  site.join();
  ASSERT_EQ(taken.size(), 100u);
  for (int page = 1; page <= 50; ++page) {
    EXPECT_EQ(taken[2 * page - 2], "s:" + std::to_string(page));
    EXPECT_EQ(taken[2 * page - 1], "b:u" + std::to_string(page));
  }
}

TEST(SiteQueueTest, ThrowsARunsFailureAfterWhatCameBeforeIt) {
  TSiteQueue queue;
  queue.Push(Status("1"));
  queue.Push(Batch("u1"));
  queue.Finish(std::make_exception_ptr(std::runtime_error("run failed")));
  TSiteHandOver item;
  ASSERT_TRUE(queue.Take(item));
  EXPECT_EQ(item.FStatus, "1");
  ASSERT_TRUE(queue.Take(item));
  EXPECT_EQ(item.FCards.at(0).FUrl, "u1");
  EXPECT_THROW(queue.Take(item), std::runtime_error);
}

TEST(SiteQueueTest, AStoppedQueueEndsTheRunAtItsNextPush) {
  TSiteQueue queue;
  queue.Push(Status("1"));
  queue.Stop();
  EXPECT_THROW(queue.Push(Batch("u1")), TSiteStopped);
  EXPECT_THROW(queue.Push(Status("2")), TSiteStopped);
  // The run then ends as any other: nothing more to take.
  queue.Finish(nullptr);
  EXPECT_EQ(TakeAll(queue), std::vector<std::string>());
}

}  // namespace
