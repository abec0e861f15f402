#include "UWebPage.h"

#include <utility>

TWebPage::TWebPage(QObject* parent) : QWebEnginePage(parent) {}

void TWebPage::SetNavigationHandler(TNavigationHandler handler) {
  FNavigationHandler = std::move(handler);
}

bool TWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  bool cancel = false;
  if (FNavigationHandler) FNavigationHandler(url, cancel);
  return !cancel;
}
