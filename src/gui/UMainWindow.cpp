/*
 * Builds the main window: the status row, four tabs and the objects behind them. It also routes
 * what the generated search page asks for. The page navigates to command URLs, which are cancelled
 * and turned into commands run later through FBoxes.RunHandler. Most commands first read page
 * elements through the bridge: the search form for a search, or the hdIndex card number, which is
 * looked up in the session. Signals from the session and the job marks fan out to the results
 * sift, the progress indicator and the tracker. Closing asks the saved list first, ends searches,
 * then saves the window place.
 */
#include "UMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "UBrowserBridge.h"
#include "UFindBar.h"
#include "UHelpText.h"
#include "UJobBrowserTab.h"
#include "UKeptSearchesPart.h"
#include "UNoticeBanner.h"
#include "UQuickViewPanel.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "USavedListTab.h"
#include "USearchPage.h"
#include "USearchProgress.h"
#include "USearchSession.h"
#include "UStatusLine.h"
#include "UStatusMenu.h"
#include "UTrackerTab.h"
#include "UWebPage.h"
#include "UWindowJobMarks.h"
#include "UWindowLook.h"
#include "UWindowPlace.h"
#include "UWindowTracker.h"
#include "pages/UPageNames.h"
#include "pages/UPageTemplates.h"
#include "store/UDataFolder.h"
#include "store/UJobText.h"
#include "store/UJobsStore.h"
#include "web/USystem.h"

namespace {

using namespace page_names;

// What a card command reads: the number its card's link wrote into
// "hdIndex". The card's values are the ones kept for that number.
TElementQuery CardQuery() {
  TElementQuery query;
  query.FIds = {kCardIndex};
  return query;
}

}  // namespace

TMainWindow::TMainWindow(QWidget* parent) : QWidget(parent) {
  // FBoxes holds the window's modal boxes as callbacks. They are set before the banner, saved tab
  // and search page below are given FBoxes. The file chooser returns an empty QString when the
  // user cancels.
  FBoxes.FChooseExportFile = [this] {
    if (SavedTab->EnsureExportDialog()->exec() != QDialog::Accepted) return QString();
    return SavedTab->ExportDialog->selectedFiles().value(0);
  };
  FBoxes.FShowError = [this](const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvanta"), text, QMessageBox::Ok, this);
    // Plain text, so the error text is shown as written and never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  };
  FBoxes.FAskYesNo = [this](const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(u8"提示"), question,
                    QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so Enter alone does not answer yes.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };

  setWindowTitle(QStringLiteral("Korvanta"));
  setFont(SansFont(11));
  // 890×610 is the normal size kept under the maximized state.
  resize(890, 610);
  setWindowState(windowState() | Qt::WindowMaximized);
  QVBoxLayout* window = NewColumn(this);

  StatusLine = new TStatusLine(this);
  connect(StatusLine, &TStatusLine::Shown, this, &TMainWindow::StatusShown);
  SearchProgress = new TSearchProgress(this);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(StatusLine, 1);
  statusRow->addWidget(SearchProgress);
  window->addLayout(statusRow);

  Tabs = new QTabWidget(this);
  NameWidget(Tabs, "tabs", u8"标签页");
  Tabs->setFont(SansFont(16));
  window->addWidget(Tabs, 1);

  // First tab: the banner over the search page, and the quick-view panel
  // floating above both.
  SearchTab = new QWidget;
  NameWidget(SearchTab, "searchTab", u8"查询");
  Tabs->addTab(SearchTab, QString::fromUtf8(u8"查询"));
  QVBoxLayout* search = NewColumn(SearchTab);
  // The banner gets two callbacks. One replaces the search page with the HTML it supplies; the
  // other sets the footer text the saved tab uses.
  Banner =
      new TNoticeBanner(*StatusLine, FBoxes,
                        {[this](const std::string& html) {
                           // The upgrade page has no result panel for a search to fill.
                           FSession->StopSearches();
                           FSearchPage->Show(html);
                         },
                         [this](const std::string& footer) { SavedTab->FFooterText = footer; }});
  search->addWidget(Banner);
  SearchBrowser = new QWebEngineView(SearchTab);
  NameWidget(SearchBrowser, "searchBrowser", u8"搜索页面");
  FSearchWebPage = new TWebPage(SearchBrowser);
  // Every navigation of the search page goes through SearchPageNavigating with the URL's encoded
  // bytes, and that call may cancel it.
  FSearchWebPage->SetNavigationHandler([this](const QUrl& url, bool& cancel) {
    const QByteArray address = url.toEncoded();
    SearchPageNavigating(std::string(address.constData(), address.size()), cancel);
  });
  // The generated pages have no icon; asking their made-up host for one
  // would only send a request that cannot succeed.
  FSearchWebPage->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  SearchBrowser->setPage(FSearchWebPage);
  // Runs on every finished load, not only the first.
  connect(SearchBrowser, &QWebEngineView::loadFinished, Banner,
          [this] { Banner->SearchPageLoaded(); });
  PageSplitter = new QSplitter(Qt::Horizontal, SearchTab);
  NameWidget(PageSplitter, "pageSplitter", u8"搜索页面与我的搜索");
  // Neither the page nor 我的搜索 can be dragged down to nothing.
  PageSplitter->setChildrenCollapsible(false);
  PageSplitter->addWidget(SearchBrowser);
  search->addWidget(PageSplitter, 1);
  // Between the banner and the page: the find bar, hidden until Ctrl+F, and
  // the results bar.
  FindBar = new TFindBar(this, Tabs, SearchBrowser, SearchTab);
  // Index 1 and then 2 place the find bar and results bar after the banner at 0. The splitter,
  // added second, moves down to 3.
  search->insertWidget(1, FindBar);
  ResultsBar = new TResultsBar(SearchTab);
  search->insertWidget(2, ResultsBar);
  QuickViewPanel = new TQuickViewPanel(SearchTab, SearchBrowser);
  // Escape within the search tab; elsewhere it stays the focused widget's.
  auto* escape = new QShortcut(Qt::Key_Escape, SearchTab);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { EscapePressed(); });

  // Second tab: the address bar over the job page browser, which is added
  // when the tab is first shown or a page is first opened there.
  BrowserTab = new TJobBrowserTab;
  Tabs->addTab(BrowserTab, QString::fromUtf8(u8"浏览器"));
  // The job browser is made on the first switch to this tab; after that, EnsureJobBrowser does
  // nothing.
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (Tabs->widget(index) == BrowserTab) BrowserTab->EnsureJobBrowser();
  });

  // Third tab: the export bar over the saved list.
  SavedTab = new TSavedListTab(FBoxes);
  Tabs->addTab(SavedTab, QString::fromUtf8(u8"保存"));

  // Fourth tab: the jobs with a status.
  TrackerTab = new TTrackerTab;
  Tabs->addTab(TrackerTab, QString::fromUtf8(u8"跟踪"));
  Tabs->setCurrentIndex(0);

  // The bridge needs SearchBrowser and the session needs the bridge and status line. The tracker
  // needs both and TrackerTab, so these come after the tabs and in this order.
  FBridge = std::make_unique<TBrowserBridge>(SearchBrowser);
  // A right click on a card sends the status command, which SearchPageNavigating turns into the
  // status menu.
  FBridge->SendCardCommandOnRightClick(kStatusCommand);
  FSession = std::make_unique<TSearchSession>(*FBridge, *StatusLine);
  FTracker = std::make_unique<TWindowTracker>(*TrackerTab, *FSession, *StatusLine, *FBridge,
                                              [this](const QString& address) { OpenJob(address); });
  connect(FSession.get(), &TSearchSession::CardsAppended, FTracker.get(), &TWindowTracker::Page);
  ResultsSift = new TResultsSift(*ResultsBar, *FBridge, *StatusLine, *FSession->FJobMarks, this);
  // Forgotten cards mean a new search. The sift starts it with the first ten characters of the
  // local time stamp.
  connect(FSession.get(), &TSearchSession::CardsForgotten, ResultsSift,
          [this] { ResultsSift->StartSearch(LocalTimeNow().substr(0, 10)); });
  connect(FSession.get(), &TSearchSession::CardsAppended, ResultsSift, &TResultsSift::AddCards);
  // Progress begins on SearchBegun and counts each appended page. It ends both when a search ends
  // and when its cards are forgotten, so a cleared search does not leave it running.
  connect(FSession.get(), &TSearchSession::SearchBegun, SearchProgress, &TSearchProgress::Begin);
  connect(FSession.get(), &TSearchSession::SiteStarted, SearchProgress,
          &TSearchProgress::SiteStarting);
  connect(FSession.get(), &TSearchSession::CardsAppended, SearchProgress,
          &TSearchProgress::PageRead);
  connect(FSession.get(), &TSearchSession::SearchEnded, SearchProgress, &TSearchProgress::End);
  connect(FSession.get(), &TSearchSession::CardsForgotten, SearchProgress, &TSearchProgress::End);
  connect(FSession->FJobMarks.get(), &TWindowJobMarks::SameJobsFound, ResultsSift,
          &TResultsSift::NoteSameAs);
  connect(FSession->FJobMarks.get(), &TWindowJobMarks::CardsRemembered, ResultsSift,
          &TResultsSift::NoteRemembered);
  connect(FSession->FJobMarks.get(), &TWindowJobMarks::MarksLeftOut, ResultsSift,
          &TResultsSift::NoteMarksLeftOut);
  connect(FTracker.get(), &TWindowTracker::CardSetAside, ResultsSift, &TResultsSift::NoteSetAside);
  // A kept search runs through the same Search command as the page's button, so it reads the form
  // just filled.
  MySearches = new TKeptSearchesPart(*FBridge, *StatusLine, *FSession, [this] {
    FBoxes.RunHandler([this] { RunCommand(TCommand::Search); });
  });
  PageSplitter->addWidget(MySearches);
  // A wider window widens the page; 我的搜索 keeps the width it was given.
  PageSplitter->setStretchFactor(0, 1);
  PageSplitter->setStretchFactor(1, 0);
  // With width() still 890 here, the page gets 610 and 我的搜索 gets 280.
  PageSplitter->setSizes(
      {width() - TKeptSearchesPart::kStartWidth, TKeptSearchesPart::kStartWidth});
  Place = std::make_unique<TWindowPlace>(*this, *PageSplitter, *StatusLine,
                                         QString::fromStdString(DataFolder()));
  connect(MySearches, &TKeptSearchesPart::OnlyNewWanted, ResultsSift,
          &TResultsSift::NewOnlyForNextSearch);
  // Tells 我的搜索 of every finished load, so a form fill it is holding runs once the page is there.
  connect(SearchBrowser, &QWebEngineView::loadFinished, MySearches,
          [this] { MySearches->SearchPageLoaded(); });
  // Made last; its callback makes the session forget its cards.
  FSearchPage =
      new TSearchPage(SearchBrowser, *FBridge, *StatusLine, FBoxes, [this] { FSession->Forget(); });
  // The page is shown and the banner started only once everything is wired, so the first load's
  // signals find all their receivers.
  FBoxes.RunHandler([this] {
    FSearchPage->Show(TPageTemplates().SearchPageHtml());
    Banner->Start();
  });
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The banner fits itself to the window height on every resize.
  Banner->FitTo(height());
}

// The saved list can refuse the close. Otherwise searches end before the place is saved, and the
// window closes even when saving the place fails.
void TMainWindow::closeEvent(QCloseEvent* event) {
  if (!SavedTab->ConfirmClose()) {
    event->ignore();
    return;
  }
  FSession->EndSearches();
  QString reason;
  if (!Place->Save(reason)) {
    // The window is going: standard error is what is left to tell.
    qWarning("%s", qUtf8Printable(QString::fromUtf8(u8"窗口的位置和大小未能保存到“%1”：%2")
                                      .arg(Place->FilePath(), reason)));
  }
  event->accept();
}

// Only an exact match with a command URL is cancelled. Any other navigation, including a command
// URL with a different path, goes ahead untouched.
void TMainWindow::SearchPageNavigating(const std::string& url, bool& cancel) {
  // The command URLs in the order they are tested.
  static const std::pair<std::string, TCommand> kCommands[] = {
      {std::string(kCommandUrl) + kSearchCommand, TCommand::Search},
      {std::string(kCommandUrl) + kHelpCommand, TCommand::Help},
      {std::string(kCommandUrl) + kExploreCommand, TCommand::Explore},
      {std::string(kCommandUrl) + kQuickViewCommand, TCommand::QuickView},
      {std::string(kCommandUrl) + kSaveCommand, TCommand::Save},
      {std::string(kCommandUrl) + kDismissCommand, TCommand::Dismiss},
      {std::string(kCommandUrl) + kStatusCommand, TCommand::Status},
  };
  for (const auto& [commandUrl, command] : kCommands) {
    if (url != commandUrl) continue;
    cancel = true;
    // The command runs once the browser has its answer: it may open a modal
    // box, whose event loop must not run inside the browser's callback.
    QMetaObject::invokeMethod(
        this,
        [this, command = command] { FBoxes.RunHandler([this, command] { RunCommand(command); }); },
        Qt::QueuedConnection);
    return;
  }
}

// Help runs at once. Every other command first reads page elements, and its handler runs through
// RunHandler when the bridge answers.
void TMainWindow::RunCommand(TCommand command) {
  switch (command) {
    case TCommand::Search:
      FBridge->ReadElements(FormQuery(), [this](const TPageSnapshot& page) {
        FBoxes.RunHandler([this, &page] { Search(page); });
      });
      break;
    case TCommand::Help:
      Help();
      break;
    case TCommand::Explore:
    case TCommand::QuickView:
    case TCommand::Save:
    case TCommand::Dismiss:
    case TCommand::Status:
      FBridge->ReadElements(CardQuery(), [this, command](const TPageSnapshot& page) {
        FBoxes.RunHandler([this, command, &page] { CardCommand(command, page); });
      });
      break;
  }
}

// A form that TakeRequest rejects starts nothing. Otherwise the quick view stops before the new
// search starts.
void TMainWindow::Search(const TPageSnapshot& page) {
  if (!FSession->TakeRequest(page)) return;
  QuickViewPanel->Stop();
  FSession->Start();
}

void TMainWindow::Help() {
  TSystem().ShowHint(HelpText(DataFolder()));
}

// With no hdIndex element, or an index the session no longer knows, the command does nothing.
void TMainWindow::CardCommand(TCommand command, const TPageSnapshot& page) {
  const TElementState* index = FBridge->GetElement(page, kCardIndex);
  if (index == nullptr) return;
  const TCard* card = FSession->FindCard(index->FValue);
  if (card == nullptr) return;
  switch (command) {
    case TCommand::QuickView:
      QuickViewPanel->ShowCard(*card);
      break;
    case TCommand::Explore:
      Explore(*card);
      break;
    case TCommand::Save:
      SaveCard(*card);
      break;
    case TCommand::Dismiss:
      FTracker->SetStatus(*card, TJobStatusKind::NotInterested);
      break;
    case TCommand::Status:
      // The menu opens where the right click was; the pointer has not gone far.
      PopUpStatusMenu(SearchBrowser, QCursor::pos(), [this, card = *card](TJobStatusKind kind) {
        FTracker->SetStatus(card, kind);
      });
      break;
    // Search and Help are handled in RunCommand; these cases only keep the switch complete.
    case TCommand::Search:
    case TCommand::Help:
      break;
  }
}

void TMainWindow::Explore(const TCard& card) {
  OpenJob(QString::fromStdString(card.FUrl));
}

// Switching first lets currentChanged make the browser, if it is new, inside a tab that is already
// current.
void TMainWindow::OpenJob(const QString& address) {
  Tabs->setCurrentWidget(BrowserTab);
  BrowserTab->Open(address);
}

// Escape closes the find bar when focus is inside it, else an open quick view. When neither
// applies, it calls FindBar->Close anyway.
void TMainWindow::EscapePressed() {
  if (FindBar->isVisible() && FindBar->isAncestorOf(QApplication::focusWidget())) {
    FindBar->Close();
  } else if (QuickViewPanel->isVisible()) {
    QuickViewPanel->Close();
  } else {
    FindBar->Close();
  }
}

// The saved tab is shown even for a card already in the list. A duplicate is only reported; a new
// card is also marked as saved in the tracker.
void TMainWindow::SaveCard(const TCard& card) {
  Tabs->setCurrentWidget(SavedTab);
  if (!SavedTab->AddCard(card)) {
    StatusLine->ShowStatus(
        std::string(u8"这个职位已在保存列表中，没有再次加入：") + JobValuesOf(card).FTitle,
        TStatusKind::Info);
    return;
  }
  FTracker->Saved(card);
}
