// TJobsWriter: the thread that reads and writes the jobs store, so that the
// thread that shows the cards never waits on the disk or on another
// program's lock. It owns the store and runs the work posted to it in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "store/UJobsStore.h"

class TJobsWriter {
 public:
  // Work on the writer thread; store is null when the store is left out.
  using TWork = std::function<void(TJobsStore* store)>;

  // Starts the thread, which first opens the store of folder and calls
  // opened with how that went (on the writer thread). When work finds the
  // store damaged, its file is moved aside, a fresh store made and opened
  // called again with how that went.
  TJobsWriter(const std::string& folder, std::function<void(const TStoreOpening&)> opened,
              int busyTimeoutMs = TJobsStore::kBusyTimeoutMs);

  // Runs what was posted before, then joins the thread.
  ~TJobsWriter();
  TJobsWriter(const TJobsWriter&) = delete;
  TJobsWriter& operator=(const TJobsWriter&) = delete;

  // Queues work to run after everything posted before. Any thread.
  // REQUIRES: work throws nothing.
  void Post(TWork work);

  // Returns once everything posted before has run. Any thread but the writer's.
  void Drain();

 private:
  void Run(const std::string& folder, const std::function<void(const TStoreOpening&)>& opened,
           int busyTimeoutMs);

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TWork> FQueue;
  bool FBusy = true;  // opening, or running work
  bool FEnding = false;
  std::thread FThread;
};
