// TWindowSearchHost: the search host of a main window. A worker calls it on
// its own thread; each call runs on the main thread while the worker waits,
// and a failure thrown there is carried back and thrown again in the worker.
#pragma once

#include <QPointer>
#include <functional>
#include <thread>

#include "search/USearchHost.h"

class TForm2;

class TWindowSearchHost : public TSearchHost {
 public:
  // A worker may outlive the window; the host must then outlive the worker.
  // Once the window has gone, every call throws, which ends the worker.
  explicit TWindowSearchHost(TForm2* form);

  // Main thread: a search is about to start; the searches started before it
  // leave no summary.
  void NewSearch();

  // Returns a copy of the window's search request.
  TSearchRequest ReadParams() override;

  // Passes message to the window's PageMsg.
  void ShowProgress(const std::string& message) override;

  // Passes the batch to the window's PageResult, and its cards to the
  // window's jobs store.
  void ShowResults(const std::string& batch, const std::vector<TCard>& cards) override;

  // Shows in the status line that site is being contacted.
  void SiteStarting(const std::string& site) override;

  // Leaves a summary of the sites that could not be read in the status line,
  // unless a newer search has started since.
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override;

 private:
  // Runs call with the window on the main thread and returns when it has run.
  void OnMainThread(const std::function<void(TForm2& form)>& call);

  QPointer<TForm2> FForm;
  // Main thread: the thread of the newest search once it has read its
  // request (a search calls from that thread alone); none before.
  std::thread::id FNewestSearch;
};
