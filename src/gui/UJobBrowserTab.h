// TJobBrowserTab: the second tab, a job page in a browser of its own under
// its address. The browser is made the first time the tab shows or a page
// opens there; a session that never goes there never makes it.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QWebEngineView;

class TJobBrowserTab : public QWidget {
  Q_OBJECT

 public:
  TJobBrowserTab();

  // Shows address in the address bar and opens it in the browser when it is
  // a web address: an address from a fetched page that names a script or a
  // local file is never opened.
  void Open(const QString& address);

  // Returns the job browser, creating it below the address bar when it does
  // not exist yet.
  QWebEngineView* EnsureJobBrowser();

  QLineEdit* AddressBar;
  // Null until EnsureJobBrowser creates it.
  QWebEngineView* JobBrowser = nullptr;
};
