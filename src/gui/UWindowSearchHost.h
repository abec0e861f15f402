// TWindowSearchHost: the search host of one search of the window's session. A worker
// calls it on its own thread; each call runs on the main thread while the
// worker waits, and a failure thrown there is carried back and thrown again
// in the worker. Once the search is stopped (a newer search started, or the
// window closes), nothing of it reaches the window any more and a worker
// waiting in a call is let go at once, its call failing.
#pragma once

#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "search/USearchHost.h"

class TSearchSession;
class TJobSearch;

class TWindowSearchHost : public TSearchHost {
 public:
  // Once the session has gone, every call throws, which ends the worker.
  explicit TWindowSearchHost(TSearchSession* session);

  // Main thread: stops the search's hand-overs, and the session's jobs store
  // lets go of the search; every later call throws.
  void Stop();

  // Returns a copy of the session's search request.
  TSearchRequest ReadParams() override;

  // Shows message in the status line.
  void ShowProgress(const std::string& message) override;

  // Passes the cards' HTML, in groups (CardGroupsHtml), to the session's
  // AppendResults, and the cards to KeepCards and to the session's jobs store.
  void ShowResults(const std::vector<TCard>& cards) override;

  // Shows in the status line that site is being contacted.
  void SiteStarting(const std::string& site) override;

  // Leaves a summary of the sites that could not be read in the status line.
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override;

  // Shows why the search ended early in the status line.
  void ShowFailure(const std::string& reason) override;

 private:
  // What a worker's call and Stop share; a call queued for the main thread
  // keeps it, so it may run after the worker has been let go.
  struct TShared {
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FStopped = false;  // written on the main thread only
  };

  // Runs call with the session on the main thread and returns when it has run.
  void OnMainThread(const std::function<void(TSearchSession& session)>& call);

  QPointer<TSearchSession> FSession;
  std::shared_ptr<TShared> FShared = std::make_shared<TShared>();
};

// One search of the window: its host and its worker, kept alive together
// until the search has ended and been let go.
struct TWindowSearch {
  std::shared_ptr<TWindowSearchHost> FHost;
  std::shared_ptr<TJobSearch> FWorker;

  // Main thread: nothing more of the search reaches the window, and its
  // fetches end at once.
  void Stop() const;
};
