/*
 * Runs each fetch job on a thread of its own with a fresh fetcher, and keeps each job in a list
 * until its thread is joined. Each thread sets a shared flag when its work has returned. Start and
 * Stop join the flagged threads through JoinEnded. The destructor stops every fetcher before it
 * joins any thread.
 */
#include "web/UFetchThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "web/UWebSpider.h"

struct TFetchThreads::TEntry {
  TJob FJob = 0;
  // Shared with the thread, which may still use it after Stop has been called.
  std::shared_ptr<TwebSpider> FSpider;
  // The thread keeps its own copies of the fetcher and flag pointers, so it never reaches into the
  // entry.
  std::shared_ptr<std::atomic<bool>> FEnded = std::make_shared<std::atomic<bool>>(false);
  std::thread FThread;
};

TFetchThreads::TFetchThreads() = default;

TFetchThreads::~TFetchThreads() {
  // Every fetcher is stopped before any join, so the threads wind down together and no join waits
  // on a fetch that has not yet been told to stop.
  for (const auto& entry : FJobs) entry->FSpider->Stop();
  for (const auto& entry : FJobs) entry->FThread.join();
}

TFetchThreads::TJob TFetchThreads::Start(const TFetchLimits& limits, TWork work, TFailure failed) {
  JoinEnded();
  auto entry = std::make_unique<TEntry>();
  entry->FJob = ++FLastJob;
  entry->FSpider = std::make_shared<TwebSpider>(limits);
  entry->FThread = std::thread([spider = entry->FSpider, ended = entry->FEnded,
                                work = std::move(work), failed = std::move(failed)] {
    try {
      work(*spider);
    } catch (const std::exception& error) {
      failed(error.what());
    } catch (...) {
      failed("unknown error");
    }
    // The flag is set only after failed has returned, so JoinEnded never joins a thread that is
    // still inside work or failed.
    ended->store(true);
  });
  FJobs.push_back(std::move(entry));
  return FLastJob;
}

void TFetchThreads::Stop(TJob job) {
  for (const auto& entry : FJobs) {
    if (entry->FJob == job) entry->FSpider->Stop();
  }
  JoinEnded();
}

void TFetchThreads::JoinEnded() {
  // The jobs still running stay at the front in their start order; the ended ones go to the tail,
  // where they are joined and erased.
  const auto ended = std::stable_partition(
      FJobs.begin(), FJobs.end(), [](const auto& entry) { return !entry->FEnded->load(); });
  // A thread that has marked its end has nothing left to run but its return.
  for (auto it = ended; it != FJobs.end(); ++it) (*it)->FThread.join();
  FJobs.erase(ended, FJobs.end());
}
