// korvanta-screenshots: opens the Korvanta window on the recorded sites and
// walks the road a user walks, taking a picture at each stop: a search (form
// filled, "开始搜索" clicked) with its result cards, the quick view of the
// first card, that job's page in the browser tab, the card saved with a note,
// and the exported list opened in a browser. Run it on a display
// (scripts/screenshots.sh uses Xvfb).
//   korvanta-screenshots OUTPUT-DIR
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UMainWindow.h"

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

bool MakeScreenshots(const QString& outputDir) {
  TReplayServer sites({std::string(KORVANTA_FIXTURES_DIR) + "/sites"});
  std::unique_ptr<TMainWindow> form = OpenWindow(sites);
  if (!form) return Fail("the window did not open");
  form->showNormal();
  form->resize(1280, 860);

  // The form filled as a user fills it, then the search link clicked.
  RunScript(
      form->SearchBrowser,
      QStringLiteral("quick('北京'); quickZhiWei('java');"
                     "%1.forEach(function (id) { document.getElementById(id).checked = true; });")
          .arg(SiteInputIds("chk")));
  if (!ClickElement(
          form->SearchBrowser,
          QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")")))
    return Fail("no search link");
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

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvanta-screenshots OUTPUT-DIR\n");
    return 2;
  }
  PrepareWindowTests();
  return MakeScreenshots(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
