// korvanta-screenshots: opens the Korvanta window on the recorded sites and
// walks the road a user walks, taking a picture at each stop: a search (form
// filled, "开始搜索" clicked) with its result cards, the quick view of the
// first card, the results bar sifting the cards with two block words while a
// search on slow sites reads its pages (the bar of pages read beside the
// status line), that job's page in the browser tab, the card saved with a
// note, the export's save dialog and the exported list opened in a browser;
// then, with a jobs store, a first day (two jobs saved, one set 已投递 in the
// tab 跟踪) and a second (the next search's cards carry their statuses, one
// more job set aside with 不感兴趣 and hidden by the results bar), and the
// status menu a right click opens on a card; then the window as `korvanta
// --kept NAME` opens it: a kept search listed in 我的搜索 and run showing only
// its jobs never shown before (the results bar's 只看新职位 ticked for that
// search); last, 系统说明's help box. Run it on a display
// (scripts/screenshots.sh uses Xvfb).
//   korvanta-screenshots OUTPUT-DIR
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "USearchProgress.h"
#include "USearchSession.h"
#include "UStartup.h"
#include "UTrackerTab.h"
#include "UWindowJobMarks.h"
#include "UWindowTracker.h"

namespace {

constexpr int kSearchMs = 60000;

bool Fail(const char* what) {
  std::fprintf(stderr, "korvanta-screenshots: %s\n", what);
  return false;
}

// The picture of window once its last paint has reached it.
QPixmap Picture(QWidget& window) {
  QTest::qWait(500);
  return window.grab();
}

bool Save(const QPixmap& picture, const QString& path) {
  if (!picture.save(path)) return Fail("could not write a picture");
  std::printf("%s\n", qPrintable(path));
  return true;
}

bool Shoot(QWidget& window, const QString& path) {
  return Save(Picture(window), path);
}

// Takes the picture of window with popUp (a menu or a dialog, each a window of
// its own) painted where it stands over it.
bool ShootWithPopUp(QWidget& window, QWidget& popUp, const QString& path) {
  QPixmap picture = Picture(window);
  const QPixmap popUpPicture = popUp.grab();
  QPainter painter(&picture);
  painter.drawPixmap(window.mapFromGlobal(popUp.mapToGlobal(QPoint(0, 0))), popUpPicture);
  painter.end();
  return Save(picture, path);
}

// Calls trigger, which opens a modal dialog and returns once it is closed, and
// answer with the dialog once it shows; answer must close it. Returns whether
// a dialog showed within 30 seconds.
bool AnswerDialog(const std::function<void()>& trigger,
                  const std::function<void(QWidget& dialog)>& answer) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) return;
    answered = true;
    poll.stop();
    answer(*dialog);
  });
  poll.start();
  QTimer::singleShot(30000, &poll, &QTimer::stop);
  trigger();
  return answered;
}

// Clicks the search link of form's search page.
bool ClickSearch(TMainWindow& form) {
  if (!ClickElement(
          form.SearchBrowser,
          QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")")))
    return Fail("no search link");
  return true;
}

// Fills the form of form's search page as a user fills it (北京, java, every
// site) and clicks the search link.
bool StartSearch(TMainWindow& form) {
  RunScript(
      form.SearchBrowser,
      QStringLiteral("quick('北京'); quickZhiWei('java');"
                     "%1.forEach(function (id) { document.getElementById(id).checked = true; });")
          .arg(SiteInputIds("chk")));
  return ClickSearch(form);
}

bool MakeScreenshots(const QString& outputDir) {
  TReplayServer sites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"});
  std::unique_ptr<TMainWindow> form = OpenWindow(sites);
  if (!form) return Fail("the window did not open");
  form->showNormal();
  form->resize(1280, 860);

  QSignalSpy searchEnded(form->FSession.get(), &TSearchSession::SearchEnded);
  if (!StartSearch(*form)) return false;
  if (!searchEnded.wait(kSearchMs)) return Fail("the search did not end");
  RunScript(form->SearchBrowser,
            QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-search.png"))) return false;

  if (!ClickElement(form->SearchBrowser, QStringLiteral("document.getElementById('a1_1')")))
    return Fail("no card");
  if (!QTest::qWaitFor([&] { return !form->QuickViewPanel->TextBox->toPlainText().isEmpty(); },
                       kSearchMs))
    return Fail("the quick view stayed empty");
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-quickview.png"))) return false;
  QTest::mouseClick(form->QuickViewPanel->CloseButton, Qt::LeftButton);

  // The results bar: each job once, two block words, newest first; the same
  // search again on slow sites, taken while it reads its pages; then as before.
  TResultsBar* bar = form->ResultsBar;
  bar->FOncePerJob->click();
  bar->FByDate->click();
  for (const char* word : {u8"ＪＡＶＡ开发", u8"外包"}) {
    bar->FBlockWordBox->setText(QString::fromUtf8(word));
    emit bar->FBlockWordBox->returnPressed();
  }
  QSignalSpy applied(form->ResultsSift, &TResultsSift::Applied);
  if (!applied.wait(kSearchMs)) return Fail("the results bar did not sift the cards");
  {
    TReplayServer slowSites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"}, {"--latency", "1500"});
    if (!UseProxy(slowSites)) return Fail("the slow sites were not reached");
    TSearchProgress* progress = form->SearchProgress;
    if (!ClickSearch(*form)) return false;
    if (!QTest::qWaitFor(
            [&] {
              return progress->isVisible() && progress->value() >= 2 &&
                     progress->value() < progress->maximum();
            },
            kSearchMs))
      return Fail("the bar of pages read did not show half way");
    RunScript(form->SearchBrowser,
              QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
    const QPixmap midSearch = Picture(*form);
    // The picture is of a search still running only if the bar is still shown.
    if (!progress->isVisible()) return Fail("the search ended before its picture was taken");
    if (!Save(midSearch, outputDir + QStringLiteral("/screenshot-results-bar.png"))) return false;
    if (!QTest::qWaitFor([&] { return !progress->isVisible(); }, 2 * kSearchMs))
      return Fail("the search on the slow sites did not end");
    if (!UseProxy(sites)) return Fail("the sites were not reached again");
  }
  bar->FOncePerJob->click();
  bar->FByDate->click();
  bar->FBlockWordList->selectAll();
  bar->FRemoveWords->click();
  if (!applied.wait(kSearchMs)) return Fail("the results bar did not show every card again");

  // The job's own page in the browser tab.
  QSignalSpy jobPageLoaded(form->BrowserTab->EnsureJobBrowser(), &QWebEngineView::loadFinished);
  if (!ClickElement(form->SearchBrowser, QStringLiteral("document.getElementById('a2_1')")))
    return Fail("no browser link");
  if (!jobPageLoaded.wait(kSearchMs)) return Fail("the job page did not load");
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-browser.png"))) return false;

  // The card saved, with a note typed under it.
  form->Tabs->setCurrentWidget(form->SearchTab);
  if (!ClickElement(form->SearchBrowser, QStringLiteral("document.getElementById('a3_1')")))
    return Fail("no save link");
  if (!QTest::qWaitFor([&] { return form->Tabs->currentWidget() == form->SavedTab; }, kSearchMs))
    return Fail("the card was not saved");
  // The note goes on the empty line above the closing hyphens (the block
  // ends with a line end, so the last line is empty).
  QTextCursor noteLine = form->SavedTab->ListBox->textCursor();
  noteLine.movePosition(QTextCursor::End);
  noteLine.movePosition(QTextCursor::Up, QTextCursor::MoveAnchor, 2);
  form->SavedTab->ListBox->setTextCursor(noteLine);
  form->SavedTab->ListBox->setFocus();
  QTest::keyClicks(form->SavedTab->ListBox, QStringLiteral("Remote possible; ask about the team."));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-saved.png"))) return false;

  // The list exported through the save dialog, and the file opened in a browser.
  TTempDir exportDir;
  const QString exported = QString::fromStdString(exportDir.Path() + "/saved-jobs.html");
  QFileDialog* saveDialog = form->SavedTab->EnsureExportDialog();
  saveDialog->setDirectory(QString::fromStdString(exportDir.Path()));
  saveDialog->selectFile(QStringLiteral("saved-jobs.html"));
  bool dialogShot = false;
  if (!AnswerDialog([&] { QTest::mouseClick(form->SavedTab->ExportButton, Qt::LeftButton); },
                    [&](QWidget& dialog) {
                      dialogShot = ShootWithPopUp(
                          *form, dialog,
                          outputDir + QStringLiteral("/screenshot-export-dialog.png"));
                      saveDialog->selectFile(exported);
                      static_cast<QDialog*>(saveDialog)->accept();
                    }))
    return Fail("the save dialog did not open");
  if (!dialogShot) return false;
  if (form->SavedTab->HasUnexportedList()) return Fail("the list was not exported");
  QWebEngineView reader;
  reader.resize(1000, 600);
  QSignalSpy exportLoaded(&reader, &QWebEngineView::loadFinished);
  reader.load(QUrl::fromLocalFile(exported));
  reader.show();
  if (!exportLoaded.wait(kSearchMs) || !exportLoaded.at(0).at(0).toBool())
    return Fail("the exported list did not open");
  return Shoot(reader, outputDir + QStringLiteral("/screenshot-export.png"));
}

// Opens a window on sites with the jobs store in dataHome.
std::unique_ptr<TMainWindow> OpenWindowWithStore(const TReplayServer& sites,
                                                 const std::string& dataHome) {
  std::unique_ptr<TMainWindow> form = OpenWindow(sites);
  if (!form) return nullptr;
  form->showNormal();
  form->resize(1280, 860);
  form->FSession->FJobMarks->Open(dataHome + "/Korvanta");
  return form;
}

// Searches 北京 java on every site in form and returns once the store has
// counted the cards.
bool SearchWithStore(TMainWindow& form) {
  form.Tabs->setCurrentWidget(form.SearchTab);
  form.StatusLine->ShowStatus("close", TStatusKind::Info);
  if (!StartSearch(form)) return false;
  if (!QTest::qWaitFor(
          [&] { return form.StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")); },
          kSearchMs))
    return Fail("the search did not end");
  return true;
}

bool MakeTrackingScreenshots(const QString& outputDir) {
  TReplayServer sites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"});
  TTempDir data;
  std::unique_ptr<TMainWindow> form = OpenWindowWithStore(sites, data.Path());
  if (!form) return Fail("the window did not open");
  TTrackerTab* tab = form->FTracker->Tab();

  // Day one: two jobs saved, then the first set 已投递 with a note.
  if (!SearchWithStore(*form)) return false;
  for (const char* link : {"document.getElementById('a3_2')", "document.getElementById('a3_5')"}) {
    form->Tabs->setCurrentWidget(form->SearchTab);
    if (!ClickElement(form->SearchBrowser, QString::fromLatin1(link))) return Fail("no save link");
    QTest::qWait(300);
  }
  form->Tabs->setCurrentWidget(tab);
  if (!QTest::qWaitFor([&] { return tab->Model()->rowCount() == 2; }, kSearchMs))
    return Fail("the saved jobs are not tracked");
  QAbstractItemModel* shown = tab->View()->model();
  // The row set 已投递 may move as the view sorts it anew; the note follows it.
  const QPersistentModelIndex applied = shown->index(1, TTrackedJobsModel::Status);
  shown->setData(applied, QString::fromUtf8(u8"已投递"));
  shown->setData(shown->index(applied.row(), TTrackedJobsModel::Note),
                 QString::fromUtf8(u8"周三前回复"));
  if (!QTest::qWaitFor([&] { return tab->Model()->rowCount() == 2 && tab->Told().isEmpty(); },
                       kSearchMs))
    return Fail("the statuses were not kept");
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-tracker-day1.png"))) return false;

  // Day two: the same search; its cards carry the statuses, and one more job
  // is set aside from its card.
  if (!SearchWithStore(*form)) return false;
  if (!QTest::qWaitFor(
          [&] {
            return RunScript(form->SearchBrowser,
                             QStringLiteral("document.querySelectorAll('#ctP_2 .jobMark').length"))
                       .toInt() > 0;
          },
          kSearchMs))
    return Fail("the cards carry no status");
  form->ResultsBar->FHideSetAside->click();
  if (!ClickElement(form->SearchBrowser, QStringLiteral("document.getElementById('a4_3')")))
    return Fail("no 不感兴趣 link");
  QTest::qWait(1000);
  RunScript(form->SearchBrowser,
            QStringLiteral("document.getElementById('ctP_1').scrollIntoView();"));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-tracker-day2.png"))) return false;

  // A right click on a card's title: the menu of statuses opens where the
  // pointer is, so the pointer is put there first.
  const QString title = QStringLiteral("document.getElementById('span3_1')");
  const QVariantList centre =
      RunScript(form->SearchBrowser,
                QStringLiteral("(function (e) {"
                               "  e.scrollIntoView({block: 'center'});"
                               "  var r = e.getClientRects()[0];"
                               "  return [r.left + r.width / 2, r.top + r.height / 2];"
                               "})(%1)")
                    .arg(title))
          .toList();
  if (centre.size() != 2) return Fail("no card title");
  QCursor::setPos(form->SearchBrowser->mapToGlobal(
      QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble()))));
  if (!ClickElement(form->SearchBrowser, title, Qt::RightButton))
    return Fail("no card title to right-click");
  QMenu* menu = nullptr;
  if (!QTest::qWaitFor(
          [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->objectName() == QStringLiteral("statusMenu");
          },
          kSearchMs))
    return Fail("the status menu did not open");
  const bool shot =
      ShootWithPopUp(*form, *menu, outputDir + QStringLiteral("/screenshot-status-menu.png"));
  menu->close();
  return shot;
}

// Runs korvanta-cli with arguments on sites, its jobs store in dataHome, with
// no session bus to tell.
bool RunCli(const TReplayServer& sites, const std::string& dataHome,
            std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), KORVANTA_CLI_BIN);
  const TProcessResult run = RunProcess(
      arguments,
      {"http_proxy=" + sites.ProxyUrl(), "no_proxy", "NO_PROXY", "XDG_DATA_HOME=" + dataHome,
       "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dataHome + "/no-bus"},
      120);
  if (run.FStatus == 0) return true;
  std::fprintf(stderr, "%s", run.FStderr.c_str());
  return Fail("korvanta-cli failed");
}

bool MakeKeptSearchScreenshot(const QString& outputDir) {
  TReplayServer sites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"});
  TTempDir data;
  std::unique_ptr<TMainWindow> form = OpenWindowWithStore(sites, data.Path());
  if (!form) return Fail("the window did not open");

  // 北京 java searched in the window on the first site only; then kept with
  // a second site (and one more search kept), and the kept searches run by
  // the watch, which finds the second site's jobs without showing them.
  form->MySearches->Start();
  FillForm(form->SearchBrowser, QString::fromUtf8(u8"北京"), QStringLiteral("java"),
           QStringLiteral("x...."), {"1", "1", "1", "1", "1"});
  if (!ClickSearch(*form)) return false;
  if (!QTest::qWaitFor(
          [&] { return form->StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")); },
          kSearchMs))
    return Fail("the search did not end");
  form.reset();
  if (!RunCli(sites, data.Path(),
              {"--keep", "", "--city", "北京", "--keyword", "java", "--51job", "1", "--chinahr",
               "1"}) ||
      !RunCli(sites, data.Path(),
              {"--keep", "", "--city", "上海", "--keyword", "java", "--58", "1", "--ganji", "1"}) ||
      !RunCli(sites, data.Path(), {"--watch", "--force"}))
    return false;

  // The window opened on the first kept search, as a click on the watch's
  // notice opens it.
  form = OpenWindowWithStore(sites, data.Path());
  if (!form) return Fail("the window did not open again");
  form->MySearches->Start(u8"北京 · java");
  if (!QTest::qWaitFor(
          [&] { return form->StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")); },
          kSearchMs))
    return Fail("the kept search did not end");
  QLabel* count = form->ResultsBar->FCount;
  if (!QTest::qWaitFor(
          [&] {
            const QStringList shown = count->text().split(
                QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
            return form->ResultsBar->FNewOnly->isChecked() && shown.size() == 2 &&
                   shown[0].toInt() > 0 && shown[0].toInt() < shown[1].toInt();
          },
          kSearchMs))
    return Fail("the kept search does not show only its unseen jobs");
  RunScript(form->SearchBrowser,
            QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
  return Shoot(*form, outputDir + QStringLiteral("/screenshot-kept-search.png"));
}

// 系统说明 clicked on a new window's search page: the help box over it.
bool MakeHelpScreenshot(const QString& outputDir) {
  TReplayServer sites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"});
  std::unique_ptr<TMainWindow> form = OpenWindow(sites);
  if (!form) return Fail("the window did not open");
  form->showNormal();
  form->resize(1280, 860);
  // The help shows in the program's own box, not as a recorded text; no
  // search runs in this window.
  InstallHintPresenter();
  const QString helpLink =
      QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('help');\\\"]\")");
  if (!QTest::qWaitFor(
          [&] { return RunScript(form->SearchBrowser, helpLink + " !== null").toBool(); },
          kSearchMs))
    return Fail("no help link");
  bool shot = false;
  bool clicked = false;
  if (!AnswerDialog(
          [&] {
            clicked = ClickElement(form->SearchBrowser, helpLink);
            // The box opens once the command has come through.
            if (clicked) (void)QTest::qWaitFor([&] { return shot; }, kSearchMs);
          },
          [&](QWidget& box) {
            shot = ShootWithPopUp(*form, box, outputDir + QStringLiteral("/screenshot-help.png"));
            static_cast<QMessageBox&>(box).accept();
          }))
    return Fail(clicked ? "the help box did not open" : "no help link");
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvanta-screenshots OUTPUT-DIR\n");
    return 2;
  }
  PrepareWindowTests();
  const QString outputDir = QString::fromLocal8Bit(argv[1]);
  return MakeScreenshots(outputDir) && MakeTrackingScreenshots(outputDir) &&
                 MakeKeptSearchScreenshot(outputDir) && MakeHelpScreenshot(outputDir)
             ? 0
             : 1;
}
