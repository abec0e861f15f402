#include "UWindowSearchHost.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <stdexcept>

#include "UOutcomeSummary.h"
#include "UWindowJobMarks.h"
#include "Unit2.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"

TWindowSearchHost::TWindowSearchHost(TForm2* form) : FForm(form) {}

void TWindowSearchHost::Stop() {
  {
    std::lock_guard<std::mutex> lock(FShared->FLock);
    FShared->FStopped = true;
  }
  FShared->FChanged.notify_all();
  if (FForm && FForm->FJobMarks) FForm->FJobMarks->StopSearch(this);
}

TSearchRequest TWindowSearchHost::ReadParams() {
  TSearchRequest request;
  OnMainThread([this, &request](TForm2& form) {
    request = form.Request();
    if (form.FJobMarks) form.FJobMarks->BeginSearch(this, request);
  });
  return request;
}

void TWindowSearchHost::ShowProgress(const std::string& message) {
  OnMainThread([&message](TForm2& form) { form.PageMsg(message); });
}

void TWindowSearchHost::ShowResults(const std::vector<TCard>& cards) {
  const std::string batch = CardsHtml(cards);
  OnMainThread([this, &batch, &cards](TForm2& form) {
    form.PageResult(batch);
    form.KeepCards(cards);
    if (form.FJobMarks) form.FJobMarks->Page(this, cards);
  });
}

void TWindowSearchHost::SiteStarting(const std::string& site) {
  OnMainThread([&site](TForm2& form) { ShowSiteContact(form, site); });
}

void TWindowSearchHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  OnMainThread([this, &outcomes](TForm2& form) {
    ShowOutcomeSummary(form, outcomes);
    if (form.FJobMarks) form.FJobMarks->EndSearch(this, outcomes);
  });
}

void TWindowSearchHost::ShowFailure(const std::string& reason) {
  OnMainThread([&reason](TForm2& form) { form.PageMsg(reason); });
}

void TWindowSearchHost::OnMainThread(const std::function<void(TForm2& form)>& call) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) throw std::runtime_error("no application");
  struct TCall {
    bool FRan = false;
    std::exception_ptr FFailure;
  };
  auto state = std::make_shared<TCall>();
  // Runs on the main thread. Stop is made there too, so a call that finds
  // the search running runs whole while its worker still waits for it (and
  // keeps this host), and one that finds it stopped touches nothing of the
  // worker's or the host's, which may have gone.
  auto run = [this, shared = FShared, state, &call] {
    std::lock_guard<std::mutex> lock(shared->FLock);
    if (shared->FStopped) return;
    try {
      if (!FForm) throw std::runtime_error("the search window has been closed");
      call(*FForm);
    } catch (...) {
      state->FFailure = std::current_exception();
    }
    state->FRan = true;
    shared->FChanged.notify_all();
  };
  if (QThread::currentThread() == application->thread()) {
    run();
  } else {
    QMetaObject::invokeMethod(application, run, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(FShared->FLock);
    FShared->FChanged.wait(lock, [&] { return state->FRan || FShared->FStopped; });
  }
  if (!state->FRan) throw std::runtime_error("the search was stopped");
  if (state->FFailure) std::rethrow_exception(state->FFailure);
}

void TWindowSearch::Stop() const {
  FHost->Stop();
  FWorker->Stop();
}
