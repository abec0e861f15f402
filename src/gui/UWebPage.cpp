/*
 * Tells web addresses by their scheme, and lets a page put every navigation decision to a stored
 * handler.
 */
#include "UWebPage.h"

#include <utility>

bool IsWebAddress(const QUrl& address) {
  return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

TWebPage::TWebPage(QObject* parent) : QWebEnginePage(parent) {}

void TWebPage::SetNavigationHandler(TNavigationHandler handler) {
  FNavigationHandler = std::move(handler);
}

bool TWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  // cancel starts false, so with no handler every navigation goes ahead.
  bool cancel = false;
  if (FNavigationHandler) FNavigationHandler(url, cancel);
  return !cancel;
}
