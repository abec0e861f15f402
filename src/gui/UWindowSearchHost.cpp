#include "UWindowSearchHost.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <stdexcept>

#include "Unit2.h"

TWindowSearchHost::TWindowSearchHost(TForm2* form) : FForm(form) {}

TSearchRequest TWindowSearchHost::ReadParams() {
  TSearchRequest request;
  OnMainThread([&request](TForm2& form) { request = form.Request(); });
  return request;
}

void TWindowSearchHost::ShowProgress(const std::string& message) {
  OnMainThread([&message](TForm2& form) { form.PageMsg(message); });
}

void TWindowSearchHost::ShowResults(const std::string& batch, const std::vector<TCard>&) {
  OnMainThread([&batch](TForm2& form) { form.PageResult(batch); });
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
