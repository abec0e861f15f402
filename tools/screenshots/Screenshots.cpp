// korvanta-screenshots: opens the Korvanta window on the recorded sites and
// walks the road a user walks, taking a picture at each stop: a search (form
// filled, "开始搜索" clicked) with its result cards, the quick view of the
// first card, the results bar sifting the cards, that job's page in the
// browser tab, the card saved with a note, and the exported list opened in a
// browser. Run it on a display (scripts/screenshots.sh uses Xvfb).
//   korvanta-screenshots OUTPUT-DIR
#include <QApplication>
#include <QCheckBox>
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
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "Unit2.h"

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
  std::unique_ptr<TForm2> form = OpenWindow(sites);
  if (!form) return Fail("the window did not open");
  form->showNormal();
  form->resize(1280, 860);

  // The form filled as a user fills it, then the search link clicked.
  RunScript(
      form->WebBrowser1,
      QStringLiteral("quick('北京'); quickZhiWei('java');"
                     "%1.forEach(function (id) { document.getElementById(id).checked = true; });")
          .arg(SiteInputIds("chk")));
  if (!ClickElement(
          form->WebBrowser1,
          QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")")))
    return Fail("no search link");
  // The search is over when the status line has been emptied by "close".
  if (!QTest::qWaitFor([&] { return form->Label1->text().isEmpty(); }, kSearchMs))
    return Fail("the search did not end");
  RunScript(form->WebBrowser1,
            QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-search.png"))) return false;

  if (!ClickElement(form->WebBrowser1, QStringLiteral("document.getElementById('a1_1')")))
    return Fail("no card");
  if (!QTest::qWaitFor([&] { return !form->Memo2->toPlainText().isEmpty(); }, kSearchMs))
    return Fail("the quick view stayed empty");
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-quickview.png"))) return false;
  QTest::mouseClick(form->Button1, Qt::LeftButton);

  // The results bar: each job once, a block word, newest first; then as before.
  form->ResultsBar->FOncePerJob->click();
  form->ResultsBar->FByDate->click();
  form->ResultsBar->FBlockWordsBox->setText(QString::fromUtf8(u8"ＪＡＶＡ开发，外包"));
  emit form->ResultsBar->FBlockWordsBox->editingFinished();
  QSignalSpy applied(form->FResultsSift, &TResultsSift::Applied);
  if (!applied.wait(kSearchMs)) return Fail("the results bar did not sift the cards");
  RunScript(form->WebBrowser1,
            QStringLiteral("document.getElementById('searchPanel2').scrollIntoView();"));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-results-bar.png"))) return false;
  form->ResultsBar->FOncePerJob->click();
  form->ResultsBar->FByDate->click();
  form->ResultsBar->FBlockWordsBox->clear();
  emit form->ResultsBar->FBlockWordsBox->editingFinished();
  if (!applied.wait(kSearchMs)) return Fail("the results bar did not show every card again");

  // The job's own page in the browser tab.
  QSignalSpy jobPageLoaded(form->JobBrowser(), &QWebEngineView::loadFinished);
  if (!ClickElement(form->WebBrowser1, QStringLiteral("document.getElementById('a2_1')")))
    return Fail("no browser link");
  if (!jobPageLoaded.wait(kSearchMs)) return Fail("the job page did not load");
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-browser.png"))) return false;

  // The card saved, with a note typed under it.
  form->PageControl1->setCurrentWidget(form->TabSheet1);
  if (!ClickElement(form->WebBrowser1, QStringLiteral("document.getElementById('a3_1')")))
    return Fail("no save link");
  if (!QTest::qWaitFor([&] { return form->PageControl1->currentWidget() == form->TabSheet3; },
                       kSearchMs))
    return Fail("the card was not saved");
  // The note goes on the empty line above the closing hyphens (the block
  // ends with a line end, so the last line is empty).
  QTextCursor noteLine = form->Memo1->textCursor();
  noteLine.movePosition(QTextCursor::End);
  noteLine.movePosition(QTextCursor::Up, QTextCursor::MoveAnchor, 2);
  form->Memo1->setTextCursor(noteLine);
  form->Memo1->setFocus();
  QTest::keyClicks(form->Memo1, QStringLiteral("Remote possible; ask about the team."));
  if (!Shoot(*form, outputDir + QStringLiteral("/screenshot-saved.png"))) return false;

  // The list exported, and the file opened in a browser.
  TTempDir exportDir;
  const QString exported = QString::fromStdString(exportDir.Path() + "/saved-jobs.html");
  form->FChooseExportFile = [&] { return exported; };
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  if (form->HasUnexportedList()) return Fail("the list was not exported");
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
