// Reading the ticked sites side by side. Each site reads its own pages one
// at a time, as it would alone, so no site is asked for more at once than
// before; what makes the search faster is that a slow site no longer holds
// the others back. The first site hands over as it goes; every later one
// records its hand-overs and they follow, in site order, once the sites
// before it are done. So do the start of its run, told to the host, and its
// outcome, which joins the others in site order.
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "search/UWebGetThread.h"

namespace {

// Stops every queue when the hand-overs end, however they end: a site still
// running then stops at its next hand-over instead of reading on for nobody.
class TStopQueues {
 public:
  TStopQueues() = default;
  TStopQueues(const TStopQueues&) = delete;
  TStopQueues& operator=(const TStopQueues&) = delete;
  ~TStopQueues() {
    for (const auto& queue : FQueues) {
      if (queue) queue->Stop();
    }
  }

  std::vector<std::shared_ptr<TSiteQueue>> FQueues;  // null: the site runs here in its turn
};

}  // namespace

void TWebGetThread::RunSideBySide(const std::vector<const TJobSite*>& sites) {
  if (sites.empty()) return;
  TStopQueues started;
  for (std::size_t i = 1; i < sites.size(); ++i) started.FQueues.push_back(StartSite(*sites[i]));
  RunSite(*sites[0]);
  for (std::size_t i = 1; i < sites.size(); ++i) {
    if (started.FQueues[i - 1]) {
      HandOverQueued(*started.FQueues[i - 1]);
    } else {
      RunSite(*sites[i]);
    }
  }
}

void TWebGetThread::RunSite(const TJobSite& site) {
  FSite = &site;
  BeginSiteRun();
  (this->*site.FRun)();
}

std::shared_ptr<TSiteQueue> TWebGetThread::StartSite(const TJobSite& jobSite) const {
  auto queue = std::make_shared<TSiteQueue>();
  auto site = std::make_unique<TWebGetThread>(FHost, FSpiderFactory, FSiteOrder);
  site->TakeRequest(FRequest);
  site->FQueue = queue;
  // The thread owns its site worker; the queue is shared with this worker,
  // which may stop taking and end first. Where no thread can be had, the
  // site is read on the worker thread in its turn instead.
  std::thread thread;
  try {
    thread = std::thread([site = std::move(site), queue, &jobSite]() mutable {
      std::exception_ptr failure;
      try {
        site->MakeTools();
        site->RunSite(jobSite);
        for (TSiteOutcome& outcome : site->FOutcomes.Finish()) {
          queue->Push({TSiteHandOver::TKind::kOutcome, {}, {}, std::move(outcome)});
        }
      } catch (const TSiteStopped&) {
      } catch (...) {
        failure = std::current_exception();
      }
      // The site's fetcher is gone before the run is reported ended.
      site.reset();
      queue->Finish(failure);
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  thread.detach();
  return queue;
}

void TWebGetThread::HandOverQueued(TSiteQueue& queue) {
  TSiteHandOver item;
  while (queue.Take(item)) {
    switch (item.FKind) {
      case TSiteHandOver::TKind::kSiteStarting:
        FHost.SiteStarting(item.FStatus);
        break;
      case TSiteHandOver::TKind::kStatus:
        FMessage = std::move(item.FStatus);
        ShowProgress();
        break;
      case TSiteHandOver::TKind::kBatch:
        HandOverCards(std::move(item.FCards));
        break;
      case TSiteHandOver::TKind::kOutcome:
        FOutcomes.Add(std::move(item.FOutcome));
        break;
    }
  }
}
