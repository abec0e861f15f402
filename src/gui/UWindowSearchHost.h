// TWindowSearchHost: the search host of a main window. A worker calls it on
// its own thread; each call runs on the main thread while the worker waits,
// and a failure thrown there is carried back and thrown again in the worker.
#pragma once

#include <QPointer>
#include <functional>

#include "search/USearchHost.h"

class TForm2;

class TWindowSearchHost : public TSearchHost {
 public:
  // A worker may outlive the window; the host must then outlive the worker.
  // Once the window has gone, every call throws, which ends the worker.
  explicit TWindowSearchHost(TForm2* form);

  // Returns a copy of the window's search request.
  TSearchRequest ReadParams() override;

  // Passes message to the window's PageMsg.
  void ShowProgress(const std::string& message) override;

  // Passes the batch to the window's PageResult.
  void ShowResults(const std::string& batch, const std::vector<TCard>& cards) override;

 private:
  // Runs call with the window on the main thread and returns when it has run.
  void OnMainThread(const std::function<void(TForm2& form)>& call);

  QPointer<TForm2> FForm;
};
