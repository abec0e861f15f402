/*
 * Passes items from a site thread to a worker under one mutex, in push order, waking the taker
 * through FChanged on each push and on finish.
 */
#include "search/USiteQueue.h"

#include <utility>

void TSiteQueue::Push(TSiteHandOver item) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FStopped) throw TSiteStopped();
    FItems.push_back(std::move(item));
  }
  FChanged.notify_one();
}

void TSiteQueue::Finish(std::exception_ptr failure) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FFinished = true;
    FFailure = std::move(failure);
  }
  FChanged.notify_one();
}

bool TSiteQueue::Take(TSiteHandOver& item) {
  std::unique_lock<std::mutex> lock(FMutex);
  FChanged.wait(lock, [this] { return !FItems.empty() || FFinished; });
  if (!FItems.empty()) {
    item = std::move(FItems.front());
    FItems.pop_front();
    return true;
  }
  // Reached only when the queue is finished and empty, so a failure surfaces after every item
  // pushed before it.
  if (FFailure) std::rethrow_exception(FFailure);
  return false;
}

void TSiteQueue::Stop() {
  std::lock_guard<std::mutex> lock(FMutex);
  FStopped = true;
  FItems.clear();
}
