/*
 * Runs the jobs store on a thread of its own. The constructor starts Run, which opens the store,
 * reports how that went, then takes posted work off FQueue one item at a time under FMutex. FBusy
 * and FChanged let Drain wait until the queue is empty and nothing is running. The destructor sets
 * FEnding, and Run returns only once the queue is empty, so earlier work still runs. Work that
 * leaves the store damaged gets it replaced before the next item.
 */
#include "UJobsWriter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <utility>

TJobsWriter::TJobsWriter(const std::string& folder,
                         std::function<void(const TStoreOpening&)> opened, int busyTimeoutMs)
    : FThread([this, folder, opened = std::move(opened), busyTimeoutMs] {
        Run(folder, opened, busyTimeoutMs);
      }) {}

TJobsWriter::~TJobsWriter() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FEnding = true;
  }
  FChanged.notify_all();
  FThread.join();
}

void TJobsWriter::Post(TWork work) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FQueue.push_back(std::move(work));
  }
  FChanged.notify_all();
}

void TJobsWriter::Drain() {
  std::unique_lock<std::mutex> lock(FMutex);
  FChanged.wait(lock, [this] { return FQueue.empty() && !FBusy; });
}

void TJobsWriter::Run(const std::string& folder,
                      const std::function<void(const TStoreOpening&)>& opened, int busyTimeoutMs) {
  // The store's work waits for nobody: it takes the processor only when the
  // search and the window leave it (Linux gives each thread a nice value).
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
  TStoreOpening opening = OpenJobsStore(folder, busyTimeoutMs);
  if (opened) opened(opening);
  std::unique_ptr<TJobsStore> store = std::move(opening.FStore);
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FBusy = false;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return !FQueue.empty() || FEnding; });
    if (FQueue.empty()) return;
    TWork work = std::move(FQueue.front());
    FQueue.pop_front();
    FBusy = true;
    // The lock is let go while work runs, so Post and Drain on other threads do not wait for the
    // disk.
    lock.unlock();
    work(store.get());
    if (store && store->FoundDamage()) {
      // The work was told; the next gets a fresh store.
      const std::string path = store->Path();
      const TFileId damaged = *store->File();
      store.reset();
      TStoreOpening fresh = ReplaceDamagedStore(path, "it is damaged", damaged, busyTimeoutMs);
      if (opened) opened(fresh);
      store = std::move(fresh.FStore);
    }
    lock.lock();
  }
}
