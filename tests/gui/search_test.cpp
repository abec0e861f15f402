// Searches from the window over the recorded sites: the page's quick links
// and checkboxes used with the mouse, the status texts and page batches of
// the worker as they reach the window, card links, and a second search
// started while the first still runs.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "SearchDoubles.h"
#include "UMainWindow.h"
#include "search/UJobSearch.h"

namespace {

const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

QString QuickLink(const char* function, const char* utf8Value) {
  return QStringLiteral("document.querySelector(\"a[onclick=\\\"%1('%2');\\\"]\")")
      .arg(QLatin1String(function), QString::fromUtf8(utf8Value));
}

QString Value(QWebEngineView* view, const char* id) {
  return RunScript(view, QStringLiteral("document.getElementById('%1').value").arg(id)).toString();
}

// Returns the status texts of the spy's signals.
QStringList Statuses(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& signal : spy) texts << signal[0].toString();
  return texts;
}

}  // namespace

class TSearchTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
  }
  void cleanupTestCase() { CloseWindow(); }

  // The quick links of the page fill one input each and change nothing else.
  void quickLinks() {
    QWebEngineView* view = FForm->SearchBrowser;
    QVERIFY(ClickElement(view, QuickLink("quick", u8"北京")));
    QTRY_COMPARE_WITH_TIMEOUT(Value(view, "city"), QString::fromUtf8(u8"北京"), 10000);
    QCOMPARE(Value(view, "zhiWeiGJZ"), QString());
    QVERIFY(ClickElement(view, QuickLink("quickZhiWei", "java")));
    QTRY_COMPARE_WITH_TIMEOUT(Value(view, "zhiWeiGJZ"), QStringLiteral("java"), 10000);
    QCOMPARE(Value(view, "city"), QString::fromUtf8(u8"北京"));
    QCOMPARE(Value(view, "txt51job"), QStringLiteral("1"));
  }

  // A search over all five sites shows the worker's status texts in order and
  // ends with an empty status line; the panel holds exactly its batches.
  void searchAllSites() {
    QWebEngineView* view = FForm->SearchBrowser;
    for (const TJobSite& site : Sites()) {
      QVERIFY(ClickElement(view, QStringLiteral("document.getElementById('chk%1')")
                                     .arg(QString::fromStdString(site.FId))));
    }
    RunScript(view,
              "document.getElementById('txt51job').value = '2';"
              "document.getElementById('txtZhaopin').value = '2';");
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScript(view, "document.getElementById('chkGanji').checked").toBool(), 10000);

    TSearchRequest request;
    request.FCity = u8"北京";
    request.FKeyword = "java";
    for (const TJobSite& site : Sites()) request.FPages[SiteNo(site)] = 1;
    request.FPages[SiteNo("51job")] = 2;
    request.FPages[SiteNo("zhaopin")] = 2;
    TRecordingHost expected(request);
    TJobSearch(expected).Execute();
    QCOMPARE(expected.FBatches.size(), kSiteCount + 2);

    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(ClickElement(view, kSearchLink));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 1 && shown.last()[0].toString().isEmpty(), 60000);

    QStringList expectedStatuses = {QString::fromUtf8(u8"正在搜索，请等待。")};
    for (const std::string& text : expected.FProgress) {
      expectedStatuses << (text == kSearchEnded ? QString() : QString::fromStdString(text));
    }
    QCOMPARE(Statuses(shown), expectedStatuses);
    QVERIFY(FForm->StatusLine->text().isEmpty());

    std::string batches = "<div style=\"height:5px;\">&nbsp;</div>";
    for (const std::string& batch : expected.FBatches) batches += batch;
    QCOMPARE(ResultPanelHtml(view), NormalisedHtml(view, QString::fromStdString(batches)));
    FCards = expected.FCards;

    // The generated page's made-up address is never asked for anything.
    for (const std::string& url : FServer->RequestLog()) {
      QVERIFY2(url.rfind("http://korvanta.local", 0) != 0, url.c_str());
    }
  }

  // A card link sets hdIndex to its card's number before the command arrives,
  // so the command's one snapshot holds that card.
  void cardLinkReadsItsCard() {
    QVERIFY(FCards.size() > 40);
    TCommandWatch watch(*FForm, static_cast<int>(FCards.size()));
    const TCard& card = FCards[40];
    QVERIFY(ClickElement(FForm->SearchBrowser, "document.getElementById('a1_41')"));
    QTRY_VERIFY_WITH_TIMEOUT(watch.Snapshot().has_value(), 10000);
    QCOMPARE(watch.Commands(), std::vector<std::string>{"http://command/quickview"});
    const TPageSnapshot atArrival = *watch.Snapshot();
    QCOMPARE(FForm->FBridge->GetElement(atArrival, "hdIndex")->FValue, std::string("41"));
    QCOMPARE(FForm->FBridge->GetElement(atArrival, "span1_41")->FInnerHtml, card.FUrl);
    QCOMPARE(FForm->FBridge->GetElement(atArrival, "span2_41")->FInnerHtml,
             u8"来源网站：" + card.FSite + u8" 公司名称：" + card.FCompany);
  }

  // A second search while the first runs: both workers end, the second's
  // cards are all shown, and the window goes on working.
  void secondSearchWhileOneRuns() {
    QWebEngineView* view = FForm->SearchBrowser;
    RunScript(view, SiteInputIds("txt") +
                        ".forEach(function (id) { document.getElementById(id).value = '4'; });");
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(ClickElement(view, kSearchLink));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 3, 30000);
    RunScript(view,
              "document.getElementById('city').value = '" + QString::fromUtf8(u8"上海") + "'");
    QVERIFY(ClickElement(view, kSearchLink));
    QTRY_COMPARE_WITH_TIMEOUT(Statuses(shown).count(QString()), 2, 120000);
    QVERIFY(FForm->StatusLine->text().isEmpty());

    // The second search (上海) numbers its cards from 1; all of them are shown.
    const int cards =
        RunScript(view, "document.querySelectorAll('#searchPanel2 .contentPanel').length").toInt();
    QVERIFY(cards > 100);
    QVERIFY(RunScript(view, "document.getElementById('ctP_1') !== null").toBool());

    ClearHints();
    RunScript(view, "sendCommand('help')");
    QTRY_COMPARE_WITH_TIMEOUT(RecordedHints().size(), std::size_t(1), 10000);
  }

 private:
  std::vector<TCard> FCards;
};

QTEST_MAIN(TSearchTest)
#include "search_test.moc"
