// Command dispatch: which navigations of SearchBrowser are commands, that they
// are cancelled before anything runs, help, and card links.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "UHelpText.h"
#include "UMainWindow.h"
#include "store/UDataFolder.h"

namespace {

const QUrl kPageUrl(QStringLiteral("http://korvanta.local/"));

bool SearchPageShown(QWebEngineView* view) {
  return view->url() == kPageUrl &&
         RunScript(view, "document.getElementById('city') !== null").toBool();
}

}  // namespace

class TDispatchTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init() {
    ClearHints();
    OpenWindowOn({NoSitesDir()});
    QVERIFY(FForm);
  }
  void cleanup() { CloseWindow(); }

  // Help shows its text in a box: what the tabs do, the keys, the data
  // folder as it is here and the watch's command; the page stays as it was.
  void helpLink() {
    QVERIFY(ClickElement(FForm->SearchBrowser,
                         "document.querySelector(\"a[onclick=\\\"sendCommand('help');\\\"]\")"));
    QTRY_COMPARE_WITH_TIMEOUT(RecordedHints().size(), std::size_t(1), 10000);
    const std::string help = RecordedHints()[0];
    QCOMPARE(help, HelpText(DataFolder()));
    for (const std::string& told :
         {std::string(u8"【查询】"), std::string(u8"【我的搜索】"), std::string(u8"【浏览器】"),
          std::string(u8"【保存】"), std::string(u8"【跟踪】"), std::string("Enter"),
          std::string("Escape"), std::string("Ctrl+F"), DataFolder() + u8"（",
          std::string("systemctl --user enable --now korvanta-watch.timer")}) {
      QVERIFY2(help.find(told) != std::string::npos, told.c_str());
    }
    QVERIFY(SearchPageShown(FForm->SearchBrowser));
    QVERIFY(FForm->StatusLine->text().isEmpty());
  }

  void commandUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("search") << "http://command/search" << true;
    QTest::newRow("help") << "http://command/help" << true;
    QTest::newRow("explore") << "http://command/explore" << true;
    QTest::newRow("quickview") << "http://command/quickview" << true;
    QTest::newRow("save") << "http://command/save" << true;
    QTest::newRow("dismiss") << "http://command/dismiss" << true;
    QTest::newRow("status") << "http://command/status" << true;
    QTest::newRow("about:blank") << "about:blank" << false;
    QTest::newRow("letter case") << "http://command/Search" << false;
    QTest::newRow("trailing slash") << "http://command/help/" << false;
    QTest::newRow("query") << "http://command/save?n=1" << false;
    QTest::newRow("no command") << "http://command/" << false;
    QTest::newRow("https") << "https://command/help" << false;
    QTest::newRow("other page") << "http://www.51job.com/" << false;
  }

  // Only the seven URLs, whole and exact, are commands. A queued help command
  // behind each URL shows that nothing else was carried out for it.
  void commandUrls() {
    QFETCH(QString, url);
    QFETCH(bool, cancelled);
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    bool cancel = false;
    FForm->SearchPageNavigating(url.toStdString(), cancel);
    QCOMPARE(cancel, cancelled);
    bool helpCancel = false;
    FForm->SearchPageNavigating("http://command/help", helpCancel);
    QVERIFY(helpCancel);
    const std::size_t hints = url == "http://command/help" ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(RecordedHints().size(), hints, 10000);
    // The search command checks the form, which in the page as shown names
    // the city; it reads its snapshot first, so it may end after the help.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), url == "http://command/search" ? 1 : 0, 10000);
  }

  // Through the page itself: a command navigation leaves the page where it
  // is; a near-command navigation is let through and leaves the page.
  void navigationsOfThePage() {
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    RunScript(FForm->SearchBrowser, "sendCommand('search')");
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    QCOMPARE(shown[0][0].toString(), QString::fromUtf8(u8"请输入城市名称。"));
    QVERIFY(SearchPageShown(FForm->SearchBrowser));

    // A frame that navigates to a command URL is a command too.
    RunScript(FForm->SearchBrowser,
              "var f = document.createElement('iframe');"
              "f.src = 'http://command/help';"
              "document.body.appendChild(f);");
    QTRY_COMPARE_WITH_TIMEOUT(RecordedHints().size(), std::size_t(1), 10000);
    QVERIFY(SearchPageShown(FForm->SearchBrowser));

    QSignalSpy loaded(FForm->SearchBrowser, &QWebEngineView::loadFinished);
    RunScript(FForm->SearchBrowser, "location.href = 'http://command/search/'");
    QTRY_COMPARE_WITH_TIMEOUT(FForm->SearchBrowser->url(), QUrl("http://command/search/"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
    QCOMPARE(shown.size(), 1);
  }

  // A card link writes its card number into hdIndex before its command
  // arrives, so the command's snapshot reads that card; the navigation is
  // cancelled and the page stays.
  void cardLinkSetsIndexFirst() {
    TCommandWatch watch(*FForm, 1);
    RunScript(FForm->SearchBrowser,
              "document.getElementById('searchPanel2').style.display = 'block'");
    QVERIFY(ClickElement(FForm->SearchBrowser, "document.getElementById('a3_1')"));
    QTRY_VERIFY_WITH_TIMEOUT(watch.Snapshot().has_value(), 10000);
    QCOMPARE(watch.Commands(), std::vector<std::string>{"http://command/save"});
    const TPageSnapshot atArrival = *watch.Snapshot();
    const TElementState* index = FForm->FBridge->GetElement(atArrival, "hdIndex");
    QVERIFY(index != nullptr);
    QCOMPARE(index->FValue, std::string("1"));
    for (const char* span : {"span1_1", "span2_1", "span3_1"}) {
      QVERIFY(FForm->FBridge->GetElement(atArrival, span) != nullptr);
    }
    QVERIFY(SearchPageShown(FForm->SearchBrowser));
  }

 private:
};

QTEST_MAIN(TDispatchTest)
#include "dispatch_test.moc"
