// TWebPage: a web page that shows each navigation to a handler before it
// starts; the handler may cancel it, and the current page then stays.
#pragma once

#include <QWebEnginePage>
#include <functional>

// Returns true for an http or https address: the only ones the program opens
// when an address comes from outside (a fetched page, the notice page).
bool IsWebAddress(const QUrl& address);

class TWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // Receives the address of a navigation, top document or frame, with cancel
  // false; setting cancel stops that navigation.
  using TNavigationHandler = std::function<void(const QUrl& url, bool& cancel)>;

  explicit TWebPage(QObject* parent = nullptr);

  void SetNavigationHandler(TNavigationHandler handler);
  const TNavigationHandler& NavigationHandler() const { return FNavigationHandler; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  TNavigationHandler FNavigationHandler;
};
