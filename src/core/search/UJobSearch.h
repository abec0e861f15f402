// TJobSearch: one search, the coordinator of its site runs. It copies the
// request from its host, runs the ticked sites (USiteRun.h) in fixed order
// (51job, ChinaHR, Zhaopin, 58, Ganji), hands over each status text and each
// page batch of result cards, numbered across the search, and ends with
// kSearchEnded. Beside the hand-overs it tells the host as each site run
// starts and, after kSearchEnded, how every site run fared.
// The sites are read side by side, each on a thread of its own with its own
// fetcher; the host still sees exactly what reading them one after another
// hands over and tells, in the same order. Every thread the search starts is
// joined before the search ends, and a stop reaches a fetch in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "search/USiteQueue.h"
#include "search/USites.h"
#include "web/UWebSpider.h"

class TJobSearch {
 public:
  // Makes the fetcher a site run uses; tests answer fetches from memory with it.
  using TSpiderFactory = std::function<std::unique_ptr<TwebSpider>()>;

  // How the ticked sites are read. One after another is the reference the
  // side-by-side run must equal; tests compare the two.
  enum class TSiteOrder { kSideBySide, kOneAfterAnother };

  // REQUIRES: host outlives the search; spiderFactory may be called on
  // several threads at once.
  explicit TJobSearch(TSearchHost& host, TSpiderFactory spiderFactory = nullptr,
                      TSiteOrder order = TSiteOrder::kSideBySide);
  TJobSearch(const TJobSearch&) = delete;
  TJobSearch& operator=(const TJobSearch&) = delete;
  // Stops the search and joins the thread Start gave it.
  ~TJobSearch();

  // Runs one search on a thread of its own, which the returned search owns
  // and joins when it is destroyed; the search keeps host alive. A failure
  // that ends the search is told to the host (ShowFailure), unless the
  // search was stopped.
  static std::shared_ptr<TJobSearch> Start(std::shared_ptr<TSearchHost> host,
                                           TSpiderFactory spiderFactory = nullptr);

  // The whole search, on the calling thread. It returns once every site
  // thread it started has ended. A failure thrown by the host, or by a site
  // run, ends it without the closing message and is thrown on, once the
  // sites still running are stopped and joined. A stopped search returns
  // without calling the host again.
  void Execute();

  // Any thread: ends the fetches in progress at once and makes the search
  // end without calling the host again. A host call already under way is
  // the host's to end.
  void Stop();

  // Returns true once a search that Start began has ended.
  bool Ended() const { return FEnded.load(); }

 private:
  // Runs the sites of the request, the first on this thread and every later
  // one on a thread of its own into a queue, handed over in site order once
  // the sites before it are done; or all on this thread one after another.
  void RunSites(const std::vector<const TJobSite*>& sites);
  // Runs site on the calling thread into sink, with a fetcher of its own.
  void RunOneSite(const TJobSite& site, const TSiteSink& sink);
  // Hands over what queue holds, in order, until its run has ended.
  void HandOverQueued(TSiteQueue& queue);
  // Passes one hand-over of a site run to the host: numbers and writes the
  // cards of a batch, keeps an outcome. Throws TSiteStopped once stopped.
  void HandOver(TSiteHandOver item);
  // Stops and joins every site thread still running.
  void EndSites();

  TSearchHost& FHost;
  std::shared_ptr<TSearchHost> FKeptHost;  // set by Start
  TSpiderFactory FSpiderFactory;
  TSiteOrder FSiteOrder;

  TSearchRequest FRequest;   // as the host handed it over
  std::int32_t FCardNo = 0;  // the number of the last card, counted on from the request's
  TSiteOutcomes FOutcomes;

  // What Stop reaches, guarded by FLock.
  std::mutex FLock;
  bool FStopped = false;
  std::vector<TwebSpider*> FSpiders;  // the fetchers of the site runs under way
  std::vector<std::shared_ptr<TSiteQueue>> FQueues;

  std::vector<std::thread> FSiteThreads;  // on the thread of Execute only
  std::thread FThread;                    // the thread Start began
  std::atomic<bool> FEnded{false};
};
