// korvanta-screenshots: opens the Korvanta window on the recorded sites, runs
// a search as a user would (form filled, "开始搜索" clicked), and saves a
// picture of the window with its result cards, then one of the quick view of
// the first card. Run it on a display (scripts/screenshots.sh uses Xvfb).
//   korvanta-screenshots OUTPUT-DIR
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "Unit2.h"

namespace {

constexpr int kSearchMs = 60000;

bool Fail(const char* what) {
  std::fprintf(stderr, "korvanta-screenshots: %s\n", what);
  return false;
}

bool Shoot(TForm2& form, const QString& path) {
  QTest::qWait(500);  // let the last paint reach the window
  if (!form.grab().save(path)) return Fail("could not write a picture");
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
                     "['chk51job','chkChinahr','chkZhaopin','chk58','chkGanji']"
                     ".forEach(function (id) { document.getElementById(id).checked = true; });"));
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
  return Shoot(*form, outputDir + QStringLiteral("/screenshot-quickview.png"));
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
