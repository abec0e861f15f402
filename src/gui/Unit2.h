// TForm2: the main window. It shows the generated search page in WebBrowser1,
// carries out the commands the page sends as command URLs, holds the search
// request that a search worker copies, and receives the worker's status texts
// and result cards. Everything here runs on the main thread. Its code stands
// in three files by concern: Unit2.cpp (start-up, status line, result panel,
// command dispatch and the search), Unit2Layout.cpp (the components and their
// layout) and Unit2Actions.cpp (card actions, export and closing).
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UWebBrowserPlus.h"
#include "search/USearchHost.h"

class QCloseEvent;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWebEngineView;
class TProjConst;
class TStringPlus;
class TSystem;
class TWebPage;
class TWindowJobMarks;
class TWindowSearchHost;
class TwebSpider;

// The search request (FCity, FKeyword, FCardNo, FPageNo and the page counts
// FPages51job ...) is the window's own: the search command stores it and
// each worker copies it whole through Request().
class TForm2 : public QWidget, public TSearchRequest {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate. The notice page is fetched (and
  // its message shown) before this returns.
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  // Returns what a card command reads in its one snapshot: "hdIndex", then
  // "span1_", "span2_" and "span3_" followed by its value.
  static TElementQuery CardQuery();

  // Returns the search request, for a worker to copy.
  const TSearchRequest& Request() const { return *this; }

  // Shows text (GBK) in the status line; "close" empties it.
  void PageMsg(const std::string& text);

  // Appends a page batch (GBK HTML) to the result panel "searchPanel2".
  void PageResult(const std::string& html);

  // The before-navigate handler of WebBrowser1: a navigation to one of the
  // five command URLs (the whole URL, byte for byte) is cancelled and its
  // command carried out; every other navigation goes on.
  void WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel);

  // Returns Memo1's text as the program reads it: GBK with CR LF line ends.
  std::string SavedList() const;

  // Returns true when Memo1 holds a list with something to export that
  // differs from the list as last exported.
  bool HasUnexportedList() const;

  // The window's modal boxes, which tests replace; by default SaveDialog1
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
  QWebEngineView* WebBrowser2;
  QWebEngineView* WebBrowser1;
  QFrame* Panel1;
  QPushButton* Button1;
  QPlainTextEdit* Memo2;
  QWidget* TabSheet2;
  QLineEdit* Edit1;
  QWebEngineView* WebBrowser3;
  QWidget* TabSheet3;
  QPushButton* Button2;
  QPlainTextEdit* Memo1;
  QFileDialog* SaveDialog1;

  // The helper objects that tests reach: the bridge to WebBrowser1 and the
  // fetcher of the quick view and the notice page.
  std::unique_ptr<TWebBrowserPlus> FBrowserPlus;
  std::unique_ptr<TwebSpider> FSpider;

  // The jobs store behind the window's searches; it marks nothing until the
  // program opens it (RunKorvanta does).
  std::unique_ptr<TWindowJobMarks> FJobMarks;

  // The footer written into exported pages, set by GetControlInfo.
  std::string FFooterText;

  // Returns the address GetControlInfo asked WebBrowser2 to show; empty when
  // the notice page named no web page for the banner. A load that fails later
  // does not change it.
  const QUrl& BannerAddress() const { return FBannerAddress; }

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

 private:
  // The command URLs of the search page.
  enum class TCommand { Search, Help, Explore, QuickView, Save };

  void BuildLayout();

  // Creates the helper objects, reads the notice page and loads the search
  // page, or the upgrade page when the notice page demands one.
  void FormCreate();

  // Reads the notice page and obeys it. Returns false when the upgrade page
  // is to be shown instead of the search page.
  bool GetControlInfo();

  // Checks the search form of page. Returns true with the request stored,
  // or false with the reason shown in the status line.
  bool CheckCondition(const TPageSnapshot& page);

  // Hides the quick-view panel; Memo2 keeps its text.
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
  void Search(const TPageSnapshot& page);
  void Help();
  void CardCommand(TCommand command, const TPageSnapshot& page);

  // The card commands, for the card whose number cardNo "hdIndex" held; page
  // holds that card's spans as far as they exist.
  void QuickView(const std::string& cardNo, const TPageSnapshot& page);
  void Explore(const std::string& cardNo, const TPageSnapshot& page);
  void SaveCard(const std::string& cardNo, const TPageSnapshot& page);

  // Components no test or host reaches.
  QFrame* Panel2;
  QFrame* Panel3;
  QFrame* Panel4;
  QLabel* Label2;

  std::unique_ptr<TProjConst> FProjConst;
  std::unique_ptr<TStringPlus> FStringPlus;
  std::unique_ptr<TSystem> FSystem;

  TWebPage* FPage1;
  QUrl FBannerAddress;
  // Memo1's text when it was last exported.
  QString FExportedList;
  // Never deleted: a worker may still call it after the window has gone.
  TWindowSearchHost* FSearchHost;
};
