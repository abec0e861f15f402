#include "search/UJobSearch.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "search/USiteRun.h"

namespace {

// Returns the message of a caught failure.
std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown failure";
  }
}

}  // namespace

TJobSearch::TJobSearch(TSearchHost& host, TSpiderFactory spiderFactory, TSiteOrder order)
    : FHost(host), FSpiderFactory(std::move(spiderFactory)), FSiteOrder(order) {}

TJobSearch::~TJobSearch() {
  Stop();
  if (FThread.joinable()) FThread.join();
}

std::shared_ptr<TJobSearch> TJobSearch::Start(std::shared_ptr<TSearchHost> host,
                                              TSpiderFactory spiderFactory) {
  auto search = std::make_shared<TJobSearch>(*host, std::move(spiderFactory));
  search->FKeptHost = std::move(host);
  // The thread never outlives the search: the search's destructor joins it.
  TJobSearch* self = search.get();
  search->FThread = std::thread([self] {
    try {
      self->Execute();
    } catch (...) {
      bool stopped = false;
      {
        std::lock_guard<std::mutex> lock(self->FLock);
        stopped = self->FStopped;
      }
      // A stopped search was ended on purpose; its failure is no news.
      if (!stopped) {
        const std::string what = FailureText(std::current_exception());
        // The host may be the failure itself (its window has gone); then it
        // fails again, quietly.
        try {
          self->FHost.ShowFailure(std::string(u8"搜索出错，已中止：") + what);
        } catch (...) {
        }
      }
    }
    self->FEnded = true;
  });
  return search;
}

void TJobSearch::Execute() {
  FRequest = FHost.ReadParams();
  FCardNo = FRequest.FCardNo;
  std::vector<const TJobSite*> sites;
  for (const TJobSite& site : Sites()) {
    if (FRequest.FPages[SiteNo(site)] > 0) sites.push_back(&site);
  }

  try {
    RunSites(sites);
  } catch (const TSiteStopped&) {
    EndSites();
    return;
  } catch (...) {
    EndSites();
    throw;
  }
  EndSites();

  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopped) return;
  }
  FHost.ShowProgress(kSearchEnded);
  FHost.ShowOutcomes(FOutcomes.Finish());
}

void TJobSearch::Stop() {
  std::lock_guard<std::mutex> lock(FLock);
  FStopped = true;
  for (const auto& queue : FQueues) queue->Stop();
  for (TwebSpider* spider : FSpiders) spider->Stop();
}

void TJobSearch::RunSites(const std::vector<const TJobSite*>& sites) {
  const TSiteSink handOver = [this](TSiteHandOver item) { HandOver(std::move(item)); };
  if (FSiteOrder == TSiteOrder::kOneAfterAnother || sites.size() < 2) {
    for (const TJobSite* site : sites) RunOneSite(*site, handOver);
    return;
  }

  // Each site reads its own pages one at a time, as it would alone, so no
  // site is asked for more at once than before; what makes the search faster
  // is that a slow site no longer holds the others back. Where no thread can
  // be had, a site is read on this thread in its turn instead.
  std::vector<std::shared_ptr<TSiteQueue>> queues;
  for (std::size_t i = 1; i < sites.size(); ++i) {
    auto queue = std::make_shared<TSiteQueue>();
    {
      std::lock_guard<std::mutex> lock(FLock);
      if (FStopped) queue->Stop();
      FQueues.push_back(queue);
    }
    const TJobSite& site = *sites[i];
    try {
      FSiteThreads.emplace_back([this, queue, &site] {
        std::exception_ptr failure;
        try {
          RunOneSite(site, [&queue](TSiteHandOver item) { queue->Push(std::move(item)); });
        } catch (const TSiteStopped&) {
        } catch (...) {
          failure = std::current_exception();
        }
        queue->Finish(failure);
      });
    } catch (const std::system_error&) {
      queue = nullptr;
    }
    queues.push_back(std::move(queue));
  }

  RunOneSite(*sites[0], handOver);
  for (std::size_t i = 1; i < sites.size(); ++i) {
    if (queues[i - 1]) {
      HandOverQueued(*queues[i - 1]);
    } else {
      RunOneSite(*sites[i], handOver);
    }
  }
}

void TJobSearch::RunOneSite(const TJobSite& site, const TSiteSink& sink) {
  std::unique_ptr<TwebSpider> spider =
      FSpiderFactory ? FSpiderFactory() : std::make_unique<TwebSpider>();
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopped) spider->Stop();
    FSpiders.push_back(spider.get());
  }
  // Stop may reach the fetcher until it is taken off the list, so it is
  // taken off before it goes, however the run ends.
  struct TUnlist {
    TJobSearch& FSearch;
    TwebSpider* FSpider;
    ~TUnlist() {
      std::lock_guard<std::mutex> lock(FSearch.FLock);
      auto& spiders = FSearch.FSpiders;
      spiders.erase(std::find(spiders.begin(), spiders.end(), FSpider));
    }
  } unlist{*this, spider.get()};
  RunSite(site, FRequest.FPages[SiteNo(site)], FRequest, *spider, sink);
}

void TJobSearch::HandOverQueued(TSiteQueue& queue) {
  TSiteHandOver item;
  while (queue.Take(item)) HandOver(std::move(item));
}

void TJobSearch::HandOver(TSiteHandOver item) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopped) throw TSiteStopped();
  }
  switch (item.FKind) {
    case TSiteHandOver::TKind::kSiteStarting:
      FHost.SiteStarting(item.FStatus);
      break;
    case TSiteHandOver::TKind::kStatus:
      FHost.ShowProgress(item.FStatus);
      break;
    case TSiteHandOver::TKind::kBatch: {
      for (TCard& card : item.FCards) card.FNo = ++FCardNo;
      FHost.ShowResults(item.FCards);
      break;
    }
    case TSiteHandOver::TKind::kOutcome:
      FOutcomes.Add(std::move(item.FOutcome));
      break;
  }
}

void TJobSearch::EndSites() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    for (const auto& queue : FQueues) queue->Stop();
    for (TwebSpider* spider : FSpiders) spider->Stop();
  }
  for (std::thread& thread : FSiteThreads) thread.join();
  FSiteThreads.clear();
}
