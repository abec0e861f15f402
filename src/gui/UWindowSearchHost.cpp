/*
 * Carries a worker's calls over to the main thread. Each method wraps its work in a lambda and
 * hands it to OnMainThread, which runs it at once on the main thread, or queues it there and
 * blocks the worker until it has run or the search is stopped. Stop sets the flag under the same
 * lock, so a queued call either runs whole or touches nothing. The request, pages and outcomes are
 * also forwarded to the session's jobs store.
 */
#include "UWindowSearchHost.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <stdexcept>

#include "UOutcomeSummary.h"
#include "USearchSession.h"
#include "UStatusLine.h"
#include "UWindowJobMarks.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"

TWindowSearchHost::TWindowSearchHost(TSearchSession* session) : FSession(session) {}

void TWindowSearchHost::Stop() {
  {
    std::lock_guard<std::mutex> lock(FShared->FLock);
    FShared->FStopped = true;
  }
  FShared->FChanged.notify_all();
  // Told after the flag is set, so no later call of this host reaches the jobs store for this
  // search.
  if (FSession && FSession->FJobMarks) FSession->FJobMarks->StopSearch(this);
}

TSearchRequest TWindowSearchHost::ReadParams() {
  TSearchRequest request;
  OnMainThread([this, &request](TSearchSession& session) {
    request = session.FRequest;
    if (session.FJobMarks) session.FJobMarks->BeginSearch(this, request);
    emit session.SearchBegun(request);
  });
  return request;
}

void TWindowSearchHost::ShowProgress(const std::string& message) {
  // Captured by reference because the worker waits in OnMainThread; a stopped call returns before
  // touching it.
  OnMainThread([&message](TSearchSession& session) {
    session.Status().ShowStatus(message, TStatusKind::Info);
    if (message == kSearchEnded) emit session.SearchEnded();
  });
}

void TWindowSearchHost::ShowResults(const std::vector<TCard>& cards) {
  // Built on the worker's thread, so the main thread only appends.
  const std::string batch = CardGroupsHtml(cards);
  OnMainThread([this, &batch, &cards](TSearchSession& session) {
    session.AppendResults(batch);
    session.KeepCards(cards);
    emit session.CardsAppended(cards);
    if (session.FJobMarks) session.FJobMarks->Page(this, cards);
  });
}

void TWindowSearchHost::SiteStarting(const std::string& site) {
  OnMainThread([&site](TSearchSession& session) {
    ShowSiteContact(session.Status(), site);
    emit session.SiteStarted(site);
  });
}

void TWindowSearchHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  OnMainThread([this, &outcomes](TSearchSession& session) {
    ShowOutcomeSummary(session.Status(), outcomes);
    if (session.FJobMarks) session.FJobMarks->EndSearch(this, outcomes);
  });
}

void TWindowSearchHost::ShowFailure(const std::string& reason) {
  OnMainThread([&reason](TSearchSession& session) {
    session.Status().ShowStatus(reason, TStatusKind::Failure);
    emit session.SearchEnded();
  });
}

void TWindowSearchHost::OnMainThread(const std::function<void(TSearchSession& session)>& call) {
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
      if (!FSession) throw std::runtime_error("the search window has been closed");
      call(*FSession);
    } catch (...) {
      state->FFailure = std::current_exception();
    }
    state->FRan = true;
    shared->FChanged.notify_all();
  };
  // Already on the main thread, queueing would wait on itself, so the call runs directly.
  if (QThread::currentThread() == application->thread()) {
    run();
  } else {
    QMetaObject::invokeMethod(application, run, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(FShared->FLock);
    // Stop also wakes this wait, so a stopped worker is let go without its call running.
    FShared->FChanged.wait(lock, [&] { return state->FRan || FShared->FStopped; });
  }
  // A call that never ran means the search was stopped; a failure inside the call is thrown again
  // here, on the worker's thread.
  if (!state->FRan) throw std::runtime_error("the search was stopped");
  if (state->FFailure) std::rethrow_exception(state->FFailure);
}

void TWindowSearch::Stop() const {
  FHost->Stop();
  // The host is stopped first, so nothing more reaches the window before the worker's fetches end.
  FWorker->Stop();
}
