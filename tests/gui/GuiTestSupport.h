// Helpers for the window's tests: the program's set-up for a test process, a
// window opened against recorded sites, scripts run in a page and awaited,
// and mouse clicks on page elements. Every wait is bounded.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReplayServer.h"
#include "UBrowserBridge.h"
#include "UJobBrowserTab.h"
#include "UMainWindow.h"
#include "UNoticeBanner.h"
#include "UQuickViewPanel.h"
#include "USavedListTab.h"
#include "USearchSession.h"
#include "UStatusLine.h"
#include "UWebPage.h"

class QWebEngineView;
class TMainWindow;
class TReplayServer;

// Does once per test program what the program's start-up does before its
// first window: libcurl's set-up, Qt's Chinese, and a hint presenter that
// records the texts instead of showing a modal box.
void PrepareWindowTests();

// Returns the texts shown through ShowHint since the last ClearHints.
std::vector<std::string> RecordedHints();
void ClearHints();

// Returns a folder without recorded pages, for a replay that answers 404 to all.
const std::string& NoSitesDir();

// Points the page fetcher and Qt WebEngine at proxyUrl, as http_proxy does
// for the program.
void UseProxy(const std::string& proxyUrl);

// Points both at server, and returns once Qt WebEngine's requests reach it:
// the browser takes a changed proxy setting only after a request has asked
// for it, which the program, setting it once at start-up, never meets.
// Returns false when its requests do not arrive within 30 seconds.
bool UseProxy(const TReplayServer& server);

// Returns a shown main window built with proxyUrl (or server) as the proxy,
// once its SearchBrowser has finished loading; nullptr when that takes over 30
// seconds.
std::unique_ptr<TMainWindow> OpenWindow(const std::string& proxyUrl);
std::unique_ptr<TMainWindow> OpenWindow(const TReplayServer& server);

// Returns the result of script run in view's page, in the page's own world or
// the world of the program's bridge; an invalid value after 10 seconds.
enum class TScriptWorld { Page, Bridge };
QVariant RunScript(QWebEngineView* view, const QString& script,
                   TScriptWorld world = TScriptWorld::Page);

// Fills the search form of view's page: city, keyword, and per site in the
// order of Sites() whether it is ticked ("x" in ticked) and the text of its
// page-count input.
void FillForm(QWebEngineView* view, const QString& city, const QString& keyword,
              const QString& ticked, const QStringList& counts);

// Returns a script array of the ids of one kind of site input of the search
// form, in the order of Sites(): prefix "chk" (checkboxes) or "txt" (page counts).
QString SiteInputIds(const QString& prefix);

// Clicks, with the mouse, the element that the script expression element
// gives (e.g. "document.getElementById('a1_1')"), scrolled into view and settled first,
// at the middle of its first box: a link that wraps onto two lines is
// clicked on its text, not between the lines. Returns false when there is
// no such element or another element covers that point.
bool ClickElement(QWebEngineView* view, const QString& element,
                  Qt::MouseButton button = Qt::LeftButton);

// Returns the snapshot that the window's bridge reads for query, or nullopt
// after 10 seconds.
std::optional<TPageSnapshot> ReadSnapshot(TMainWindow& form, const TElementQuery& query);

// Returns the query of "hdIndex" and the spans ("span1_", "span2_",
// "span3_" followed by the number) of cards 1 to cards, in one snapshot.
TElementQuery CardSpansQuery(int cards);

// Watches the command navigations of a window's SearchBrowser: each is passed
// on to the window as usual and, at the moment it arrives, CardSpansQuery of
// the page's cards is read through the window's bridge, so a test sees what
// hdIndex and each card's spans held then.
class TCommandWatch {
 public:
  TCommandWatch(TMainWindow& form, int cards);
  // Hands the navigations to the window alone again.
  ~TCommandWatch();
  TCommandWatch(const TCommandWatch&) = delete;
  TCommandWatch& operator=(const TCommandWatch&) = delete;

  // The command URLs that arrived, in order.
  std::vector<std::string> Commands() const { return FState->FCommands; }

  // The card snapshot read when the last command arrived, once it is read.
  std::optional<TPageSnapshot> Snapshot() const { return FState->FSnapshot; }

 private:
  struct TState {
    std::vector<std::string> FCommands;
    std::optional<TPageSnapshot> FSnapshot;
  };
  TWebPage* FPage;
  TWebPage::TNavigationHandler FWindowHandler;
  std::shared_ptr<TState> FState = std::make_shared<TState>();
};

// The QtTest class of a window test derives from this: a main window FForm
// opened against a replay FServer.
class TWindowTest : public QObject {
 protected:
  // Starts a replay of dirs and opens FForm against it; FForm stays empty
  // when the window does not open.
  void OpenWindowOn(const std::vector<std::string>& dirs);

  // Closes the window, then the replay.
  void CloseWindow();

  std::unique_ptr<TReplayServer> FServer;
  std::unique_ptr<TMainWindow> FForm;
};

// Returns the folder of the recorded sites.
std::string RecordedSitesDir();

// Whether the status line is shown red, as it is when something failed.
bool ShownRed(const TStatusLine& status);

// Returns the HTML of the search page's result panel with each group of
// cards replaced by its cards, and without the elements that match the
// selector without (when given): the cards as the search handed them over.
QString ResultPanelHtml(QWebEngineView* view, const QString& without = QString());

// Returns the panel HTML that the page itself makes of html: what innerHTML
// reads back after html has been written into an element of view's page.
QString NormalisedHtml(QWebEngineView* view, const QString& html);
