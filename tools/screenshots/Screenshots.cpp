// korvanta-screenshots: opens the Korvanta window on the recorded sites and
// walks the road a user walks, taking a picture at each stop: a search (form
// filled, "开始搜索" clicked) with its result cards, the quick view of the
// first card, the results bar sifting the cards, that job's page in the
// browser tab, the card saved with a note, and the exported list opened in a
// browser; then, with a jobs store, a first day (two jobs saved, one set
// 已投递 in the tab 跟踪) and a second (the next search's cards carry their
// statuses, one more job set aside with 不感兴趣 and hidden by the results
// bar); last, the window as `korvanta --kept NAME` opens it: a kept search
// listed in 我的搜索 and run showing only its jobs never shown before (the
// results bar's 只看新职位 ticked for that search). Run it on a display
// (scripts/screenshots.sh uses Xvfb).
//   korvanta-screenshots OUTPUT-DIR
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "GuiTestSupport.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "UTrackerTab.h"
#include "UWindowJobMarks.h"
#include "UWindowTracker.h"

namespace {

constexpr int kSearchMs = 60000;

bool Fail(const char* what) {
  std::fprintf(stderr, "korvanta-screenshots: %s\n", what);
  return false;
}

bool Shoot(QWidget& window, const QString& path) {
  QTest::qWait(500);  // let the last paint reach the window
  if (!window.grab().save(path)) return Fail("could not write a picture");
  std::printf("%s\n", qPrintable(path));
  return true;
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

  if (!StartSearch(*form)) return false;
  // The search is over when the status line has been emptied by "close".
  if (!QTest::qWaitFor([&] { return form->StatusLine->text().isEmpty(); }, kSearchMs))
    return Fail("the search did not end");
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

  // The results bar: each job once, two block words, newest first; then as before.
  TResultsBar* bar = form->ResultsBar;
  bar->FOncePerJob->click();
  bar->FByDate->click();
  for (const char* word : {u8"ＪＡＶＡ开发", u8"外包"}) {
    bar->FBlockWordBox->setText(QString::fromUtf8(word));
    emit bar->FBlockWordBox->returnPressed();
  }
  QSignalSpy applied(form->ResultsSift, &TResultsSift::Applied);
  if (!applied.wait(kSearchMs)) return Fail("the results bar did not sift the cards");
  RunScript(form->SearchBrowser,
            QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-results-bar.png"))) return false;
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

  // The list exported, and the file opened in a browser.
  TTempDir exportDir;
  const QString exported = QString::fromStdString(exportDir.Path() + "/saved-jobs.html");
  form->FBoxes.FChooseExportFile = [&] { return exported; };
  QTest::mouseClick(form->SavedTab->ExportButton, Qt::LeftButton);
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
  return Shoot(*form, outputDir + QStringLiteral("/screenshot-tracker-day2.png"));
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
  form->MySearches->Start(G(u8"北京 · java"));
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
                 MakeKeptSearchScreenshot(outputDir)
             ? 0
             : 1;
}
