#include "UWindowSearchHost.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <stdexcept>

#include "UOutcomeSummary.h"
#include "UWindowJobMarks.h"
#include "Unit2.h"

TWindowSearchHost::TWindowSearchHost(TForm2* form) : FForm(form) {}

void TWindowSearchHost::NewSearch() {
  FNewestSearch = std::thread::id();
}

TSearchRequest TWindowSearchHost::ReadParams() {
  TSearchRequest request;
  const std::thread::id search = std::this_thread::get_id();
  OnMainThread([this, search, &request](TForm2& form) {
    FNewestSearch = search;
    request = form.Request();
    if (form.FJobMarks) form.FJobMarks->BeginSearch(search, request);
  });
  return request;
}

void TWindowSearchHost::ShowProgress(const std::string& message) {
  OnMainThread([&message](TForm2& form) { form.PageMsg(message); });
}

void TWindowSearchHost::ShowResults(const std::string& batch, const std::vector<TCard>& cards) {
  const std::thread::id search = std::this_thread::get_id();
  OnMainThread([&batch, &cards, search](TForm2& form) {
    form.PageResult(batch);
    if (form.FJobMarks) form.FJobMarks->Page(search, cards);
  });
}

void TWindowSearchHost::SiteStarting(const std::string& site) {
  OnMainThread([&site](TForm2& form) { ShowSiteContact(form, site); });
}

void TWindowSearchHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  const std::thread::id search = std::this_thread::get_id();
  OnMainThread([this, search, &outcomes](TForm2& form) {
    if (search == FNewestSearch) ShowOutcomeSummary(form, outcomes);
    if (form.FJobMarks) form.FJobMarks->EndSearch(search, outcomes);
  });
}

void TWindowSearchHost::OnMainThread(const std::function<void(TForm2& form)>& call) {
  bool ran = false;
  std::exception_ptr failure;
  auto run = [this, &call, &ran, &failure] {
    ran = true;
    try {
      if (!FForm) throw std::runtime_error("the search window has been closed");
      call(*FForm);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) throw std::runtime_error("no application");
  if (QThread::currentThread() == application->thread()) {
    run();
  } else {
    // The application object lives until the process ends, so the call is
    // either run or the process is gone; it is never dropped with a window.
    QMetaObject::invokeMethod(application, run, Qt::BlockingQueuedConnection);
  }
  if (!ran) throw std::runtime_error("the main thread did not run the call");
  if (failure) std::rethrow_exception(failure);
}
