// TForm2: the main window. It shows the generated search page in WebBrowser1,
// carries out the commands the page sends as command URLs, holds the search
// request that a search worker copies, and receives the worker's status texts
// and result cards. Everything here runs on the main thread; what waits on
// the network (the quick view's job page, the notice page) runs on threads
// the window owns and answers through queued calls. Its code stands
// in three files by concern: Unit2.cpp (start-up, status line, result panel,
// command dispatch and the search), Unit2Layout.cpp (the components and their
// layout) and Unit2Actions.cpp (card actions, export and closing).
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UWebBrowserPlus.h"
#include "UWindowSearchHost.h"
#include "search/USearchHost.h"
#include "web/UFetchLimits.h"
#include "web/UFetchThreads.h"

class QCloseEvent;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QTabWidget;
class QWebEngineView;
class TPageTemplates;
class TSystem;
class TWebPage;
class TWindowJobMarks;
struct TQuickViewPage;

// The search request (FCity, FKeyword, FCardNo and the page counts FPages) is the window's own: the
// search command stores it and each worker copies it whole through Request().
class TForm2 : public QWidget, public TSearchRequest {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate: the search page is loading when
  // this returns, and the notice page is applied when it arrives.
  explicit TForm2(QWidget* parent = nullptr);
  // Stops the fetches still running and joins their threads.
  ~TForm2() override;

  // Returns the search request, for a worker to copy.
  const TSearchRequest& Request() const { return *this; }

  // Shows text (GBK) in the status line; kSearchEnded empties it.
  void PageMsg(const std::string& text);

  // Appends a page batch (GBK HTML) to the result panel "searchPanel2".
  void PageResult(const std::string& html);

  // Keeps the values of cards the current search handed over, by card
  // number: the card commands act on these, never on text read back from
  // the page. A new search starts with none.
  void KeepCards(const std::vector<TCard>& cards);

  // The before-navigate handler of WebBrowser1: a navigation to one of the
  // five command URLs (the whole URL, byte for byte) is cancelled and its
  // command carried out; every other navigation goes on.
  void WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel);

  // Returns the job browser WebBrowser3, creating it below the address bar
  // of the second tab when it does not exist yet. Showing that tab creates it
  // too; a session that never goes there never makes it.
  QWebEngineView* JobBrowser();

  // Returns Memo1's text as the program reads it: GBK with CR LF line ends.
  std::string SavedList() const;

  // Returns true when Memo1 holds a list with something to export that
  // differs from the list as last exported.
  bool HasUnexportedList() const;

  // The window's modal boxes, which tests replace; by default SaveDialog()
  // and the platform's message boxes.
  // Returns the file chosen for the export, or an empty text when cancelled.
  std::function<QString()> FChooseExportFile;
  // Shows an error box with text.
  std::function<void(const QString& text)> FShowError;
  // Asks question with Yes and No; returns true for Yes.
  std::function<bool(const QString& question)> FAskYesNo;

  // Components, named as in the window layout.
  QLabel* Label1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  // The banner's strip over the search page; it holds WebBrowser2, which is
  // made only when the notice page names a web page for the banner, and not
  // before WebBrowser1 has loaded the search page (nullptr until then).
  QWidget* BannerArea;
  QWebEngineView* WebBrowser2 = nullptr;
  QWebEngineView* WebBrowser1;
  QFrame* Panel1;
  QPushButton* Button1;
  QPlainTextEdit* Memo2;
  QWidget* TabSheet2;
  QLineEdit* Edit1;
  // Null until JobBrowser creates it.
  QWebEngineView* WebBrowser3 = nullptr;
  QWidget* TabSheet3;
  QPushButton* Button2;
  QPlainTextEdit* Memo1;
  // Null until SaveDialog creates it.
  QFileDialog* SaveDialog1 = nullptr;

  // Returns the export's file dialog SaveDialog1, creating it when it does
  // not exist yet: a session that never exports never makes it.
  QFileDialog* SaveDialog();

  // The bridge to WebBrowser1, which tests reach.
  std::unique_ptr<TWebBrowserPlus> FBrowserPlus;

  // The limits of the quick view's fetch (QuickViewLimits); tests shorten them.
  TFetchLimits FQuickViewLimits;

  // The jobs store behind the window's searches; it marks nothing until the
  // program opens it (RunKorvanta does).
  std::unique_ptr<TWindowJobMarks> FJobMarks;

  // The footer written into exported pages: the default until the notice
  // page sets it (ApplyNotice).
  std::string FFooterText;

  // Stops every search still running and waits until its threads have
  // ended; their fetches end at once.
  void EndSearches();

  // Returns the address ApplyNotice asked WebBrowser2 to show; empty when the
  // notice page named no web page for the banner. A load that fails later
  // does not change it.
  const QUrl& BannerAddress() const { return FBannerAddress; }

  // Returns true once the notice page has been applied, or its fetch has
  // ended without one.
  bool NoticeDone() const { return FNoticeDone; }

 signals:
  // Emitted each time PageMsg has set the status line, with what it shows.
  void StatusShown(const QString& text);
  // Emitted when Button2Click has written the saved list to a file.
  void SavedListExported();
  // Emitted when a close of the window goes ahead: the saved list is empty,
  // exported, or the user has agreed to lose it.
  void ClosingAccepted();

 protected:
  // Closes the window, after asking, when the saved list has not been
  // exported since it last changed; the list lives nowhere else.
  void closeEvent(QCloseEvent* event) override;

  // Keeps the banner's height within what the window's new height allows.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The command URLs of the search page.
  enum class TCommand { Search, Help, Explore, QuickView, Save };

  void BuildLayout();

  // Creates the helper objects, loads the search page and starts the fetch
  // of the notice page.
  void FormCreate();

  // Loads the page shown last (the search page, or the upgrade page a notice
  // demanded) again after WebBrowser1's renderer has ended (a crash, out of
  // memory, killed), and says so in the status line: the search form and an
  // empty result panel; the cards of the search that was shown are gone, the
  // other tabs stay as they were.
  void RendererEnded(int status, int exitCode);

  // Obeys the notice page noticeText (GBK; empty when it could not be had):
  // its message in a box, then the upgrade page in place of the search page,
  // or the banner; and the footer of later exports.
  void ApplyNotice(const std::string& noticeText);

  // Gives the banner the height a notice asked for (kept within
  // BannerHeight) and shows address there when it is a web page, once the
  // search page has loaded: the banner's renderer does not slow the page
  // the user waits for.
  void ShowBanner(std::int32_t height, const QUrl& address);

  // WebBrowser1 has ended a load: the banner a notice asked for before the
  // first one ended is shown now.
  void Page1Loaded();

  // Returns WebBrowser2, made in BannerArea first when it does not exist.
  QWebEngineView* BannerView();

  // Checks the search form of page. Returns true with the request stored,
  // or false with the reason shown in the status line.
  bool CheckCondition(const TPageSnapshot& page);

  // Hides the quick-view panel and stops its fetch; Memo2 keeps its text.
  void Button1Click();

  // Exports the saved list of Memo1 as an HTML file: asks for the file with
  // FChooseExportFile while Memo1 shows the page, writes the page's bytes
  // (the file is replaced whole or not at all), and shows Memo1's own text
  // again in every case. An empty list gives a message and no dialog.
  void Button2Click();

  // Removes every space (0x20) from memo's text; other white space stays.
  void DoMemoText(QPlainTextEdit* memo);

  // Runs an event handler; an error escaping it is shown in an error box and
  // ends only that handler.
  void RunHandler(const std::function<void()>& handler);

  // Carries out a command whose navigation has been cancelled.
  void RunCommand(TCommand command);
  // Stops every search still running, so that nothing of it reaches the
  // window any more, and lets go those that have ended.
  void StopSearches();
  void Search(const TPageSnapshot& page);
  void Help();
  void CardCommand(TCommand command, const TPageSnapshot& page);

  // The card commands, for the kept card whose number "hdIndex" held.
  void QuickView(const TCard& card);
  // Shows what the quick view numbered view made of its job page, unless a
  // later quick view has started or it was stopped since.
  void ShowQuickView(std::uint64_t view, const TQuickViewPage& detail);
  // Stops the quick view's fetch in progress, if any; the panel says so.
  void StopQuickView();
  void Explore(const TCard& card);
  void SaveCard(const TCard& card);

  // Components no test or host reaches.
  QFrame* Panel2;
  QFrame* Panel3;
  QFrame* Panel4;
  QLabel* Label2;

  std::unique_ptr<TPageTemplates> FProjConst;
  std::unique_ptr<TSystem> FSystem;

  TWebPage* FPage1;
  // The page FormCreate loaded into WebBrowser1.
  std::string FPage1Html;
  QUrl FBannerAddress;
  // True once WebBrowser1 has ended its first load.
  bool FPage1Loaded = false;
  // The cards of the current search by their number as the page writes it.
  std::map<std::string, TCard> FCards;
  // The height the notice asked for the banner, once it has asked.
  std::optional<std::int32_t> FBannerAsked;
  bool FNoticeDone = false;
  // Memo1's text when it was last exported.
  QString FExportedList;
  // The searches started and not yet let go; all but the newest are stopped.
  std::vector<TWindowSearch> FSearches;

  // The number of the latest quick view, and its fetch while it runs (0: none).
  std::uint64_t FQuickViewNo = 0;
  TFetchThreads::TJob FQuickViewJob = 0;
  // Last, so that it goes first: its threads post to the window until joined.
  TFetchThreads FFetches;
};
