// Command dispatch: which navigations of SearchBrowser are commands, that they
// are cancelled before anything runs, help, and card links.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "GuiTestSupport.h"
#include "KorvantaSettings.h"
#include "ReplayServer.h"
#include "UMainWindow.h"

namespace {

const QUrl kPageUrl(QStringLiteral("http://korvanta.local/"));

std::string HelpText() {
  return std::string(u8"时间紧张暂无说明,不过相信大家一用就能很快了解所有功能.个人邮箱:") +
         korvanta_settings::kContactAddress;
}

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

  // Help shows its text in a box, and the page stays as it was.
  void helpLink() {
    QVERIFY(ClickElement(FForm->SearchBrowser,
                         "document.querySelector(\"a[onclick=\\\"sendCommand('help');\\\"]\")"));
    QTRY_COMPARE_WITH_TIMEOUT(RecordedHints().size(), std::size_t(1), 10000);
    QCOMPARE(RecordedHints()[0], HelpText());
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
    QTest::newRow("about:blank") << "about:blank" << false;
    QTest::newRow("letter case") << "http://command/Search" << false;
    QTest::newRow("trailing slash") << "http://command/help/" << false;
    QTest::newRow("query") << "http://command/save?n=1" << false;
    QTest::newRow("no command") << "http://command/" << false;
    QTest::newRow("https") << "https://command/help" << false;
    QTest::newRow("other page") << "http://www.51job.com/" << false;
  }

  // Only the five URLs, whole and exact, are commands. A queued help command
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
