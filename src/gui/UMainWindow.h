// TMainWindow: the main window, thin. It lays out its parts (the status line
// over four tabs: the search page with the notice's banner, the find bar,
// the results bar and the quick-view panel, split from 我的搜索 beside it,
// the job browser,
// the saved list, the tracked jobs), wires them, and carries out the
// commands the search page sends as command URLs by handing each to the
// part whose job it is.
// Everything here runs on the main thread; what waits on the network or the
// disk runs on threads the parts own and join when the window goes.
//
// A new part is a class of its own that takes, in its constructor, what it
// talks through (the status line, the browser bridge, the modal boxes, hooks
// for what it asks of other parts) and owns its widgets and threads; the
// window makes it, places it, and hands it the commands that are its job.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "UWindowBoxes.h"

class QCloseEvent;
class QResizeEvent;
class QSplitter;
class QTabWidget;
class QWebEngineView;
class TBrowserBridge;
class TFindBar;
class TJobBrowserTab;
class TKeptSearchesPart;
class TNoticeBanner;
class TQuickViewPanel;
class TResultsBar;
class TResultsSift;
class TSavedListTab;
class TSearchPage;
class TSearchSession;
class TSearchProgress;
class TStatusLine;
class TTrackerTab;
class TWebPage;
class TWindowPlace;
class TWindowTracker;
struct TCard;
struct TPageSnapshot;

class TMainWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and its parts: the search page is loading when this
  // returns, and the notice page is applied when it arrives.
  explicit TMainWindow(QWidget* parent = nullptr);
  // Ends the searches and every read in progress and joins their threads.
  ~TMainWindow() override;

  // The search browser's before-navigate handler: a navigation to one of
  // the seven command URLs (the whole URL, byte for byte) is cancelled and its
  // command carried out; every other navigation goes on.
  void SearchPageNavigating(const std::string& url, bool& cancel);

  // The window's modal boxes, which tests replace.
  TWindowBoxes FBoxes;

  // The parts and the widgets that hold them, by their place on the screen.
  TStatusLine* StatusLine;
  TSearchProgress* SearchProgress;
  QTabWidget* Tabs;
  QWidget* SearchTab;
  TNoticeBanner* Banner;
  TFindBar* FindBar;
  TResultsBar* ResultsBar;
  QWebEngineView* SearchBrowser;
  // The search page and 我的搜索, side by side; the user drags between them.
  QSplitter* PageSplitter;
  TKeptSearchesPart* MySearches;
  TQuickViewPanel* QuickViewPanel;
  TJobBrowserTab* BrowserTab;
  TSavedListTab* SavedTab;
  TTrackerTab* TrackerTab;

  // The bridge to the search browser, which tests reach.
  std::unique_ptr<TBrowserBridge> FBridge;
  // The job statuses behind the tracker tab and the cards. Declared before
  // FSession, so that it outlives the jobs store's writer thread, which
  // answers it.
  std::unique_ptr<TWindowTracker> FTracker;
  // The searches, their request, cards and jobs store.
  std::unique_ptr<TSearchSession> FSession;
  // The current search's cards as the results bar asks to see them.
  TResultsSift* ResultsSift;
  // The window's size, place and split, kept in the data folder: start-up
  // restores them before the window is shown, and a close writes them.
  std::unique_ptr<TWindowPlace> Place;

 signals:
  // Emitted each time the status line has been set, with what it shows.
  void StatusShown(const QString& text);

 protected:
  // Closes the window, after asking, when the saved list has not been
  // exported since it last changed; the list lives nowhere else. A close
  // that goes ahead writes the window's place.
  void closeEvent(QCloseEvent* event) override;

  // Keeps the banner's height within what the window's new height allows.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The command URLs of the search page.
  enum class TCommand { Search, Help, Explore, QuickView, Save, Dismiss, Status };

  // Carries out a command whose navigation has been cancelled.
  void RunCommand(TCommand command);
  void Search(const TPageSnapshot& page);
  void Help();
  // Carries out a card command for the kept card whose number "hdIndex" held.
  void CardCommand(TCommand command, const TPageSnapshot& page);
  void Explore(const TCard& card);
  // Shows the saved list with card's block in it: appended, or, when the
  // list holds the job already, that block, and the status line says so.
  void SaveCard(const TCard& card);
  // Shows address in the browser tab, and opens it there when it is a web
  // address.
  void OpenJob(const QString& address);
  // Escape closes what it is pressed in (the find bar), else the quick view,
  // else the find bar.
  void EscapePressed();

  TWebPage* FSearchWebPage;
  TSearchPage* FSearchPage;
};
