// The status line's word on the sites of a search: a site that cannot be read
// is named there when the search ends, a clean search leaves the line empty,
// a newer search silences an older one, and a site whose city list is being
// fetched is shown as being contacted.
// The recorded sites serve ChinaHR's city list as a 503, never answer 58's,
// answer 赶集网 slowly and serve 智联招聘's 北京 / java page 2 without its
// result list, as a site that changed its pages would.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "JsonReader.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "UMainWindow.h"

class TOutcomeSummaryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    std::vector<std::string> dirs = {
        CopySiteAnswering(FDir, "chinahr", "http://www.chinahr.com/", "503\ttext/html\t-"),
        CopySiteAnswering(FDir, "58", "http://www.58.com/changecity.aspx",
                          "200\ttext/html\t!never"),
        CopySiteEditing(FDir, "zhaopin",
                        "http://sou.zhaopin.com/jobs/searchresult.ashx?jl=530&kw=java&sm=0&p=2",
                        "search-result-cont", "search-list-cont"),
    };
    for (const std::string& site : SiteFolders()) {
      if (site != "chinahr" && site != "58" && site != "zhaopin") {
        dirs.push_back(std::string(KORVANTA_FIXTURES_DIR) + "/sites/" + site);
      }
    }
    FServer = std::make_unique<TReplayServer>(
        dirs, std::vector<std::string>{"--host-latency", "ganji.com", "1500"});
    FForm = OpenWindow(*FServer);
    QVERIFY(FForm);
  }
  void cleanupTestCase() {
    FForm.reset();
    FServer.reset();
  }

  // The search ends (the worker's "close" empties the line as always), then
  // the summary names the dead site and why; the other site's cards came.
  void deadSiteLeavesTheSummary() {
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {1, 1, 0, 0, 0}));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(),
                              QString::fromUtf8(u8"未能读取：中华英才（服务器错误 503）"), 10000);
    QVERIFY(RunScript(FForm->SearchBrowser, "document.getElementById('ctP_1') !== null").toBool());
  }

  // A result page without the result list stops the site there, named in
  // the line; the cards of the page before stay.
  void changedPagesAreNamed() {
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {0, 0, 2, 0, 0}));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(),
                              QString::fromUtf8(u8"未能读取：智联招聘（第2页起页面无法识别）"),
                              10000);
    const int rows = static_cast<int>(FirstPageRows("zhaopin", "北京", "java").Items().size());
    QCOMPARE(RunScript(FForm->SearchBrowser,
                       "document.querySelectorAll('#searchPanel2 .contentPanel').length")
                 .toInt(),
             rows);
  }

  // The next search's status texts replace the summary, and a search in
  // which every site was read leaves the line empty.
  void cleanSearchLeavesTheLineEmpty() {
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {1, 0, 1, 0, 0}));
    // Nothing may come after the search to fill the line again.
    QTest::qWait(1000);
    QCOMPARE(FForm->StatusLine->text(), QString());
  }

  // A new search supersedes the one still running: from its start on nothing
  // of the older search reaches the status line or the panel (no status
  // text, no card, no summary), so the panel holds the newer search's cards
  // alone, numbered 1..N once each.
  void newerSearchSupersedesTheOlder() {
    // The older search: 51job, then the slow 赶集网 with two pages.
    RunScript(FForm->SearchBrowser,
              QString::fromUtf8(u8"document.getElementById('city').value = '北京';"
                                u8"document.getElementById('zhiWeiGJZ').value = 'java';"
                                u8"%1.forEach(function (id) {"
                                u8"  document.getElementById(id).checked = false; });"
                                u8"['51job', 'Ganji'].forEach(function (s) {"
                                u8"  document.getElementById('chk' + s).checked = true;"
                                u8"  document.getElementById('txt' + s).value = '2'; });"
                                u8"sendCommand('search');")
                  .arg(SiteInputIds("chk")));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), QString::fromUtf8(u8"正在连接赶集网…"),
                              10000);
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {0, 0, 1, 0, 0}));
    // Long enough for 赶集网's pages to have come, had its search gone on.
    QTest::qWait(7000);

    QStringList afterStart;
    for (const QList<QVariant>& call : shown) {
      const QString text = call[0].toString();
      if (text == QString::fromUtf8(u8"正在搜索，请等待。")) afterStart.clear();
      afterStart << text;
    }
    QCOMPARE(afterStart.first(), QString::fromUtf8(u8"正在搜索，请等待。"));
    for (const QString& text : afterStart) {
      QVERIFY2(!text.contains(QString::fromUtf8(u8"前程无忧")) &&
                   !text.contains(QString::fromUtf8(u8"赶集网")),
               qPrintable(text));
    }
    QCOMPARE(FForm->StatusLine->text(), QString());

    const int rows = static_cast<int>(FirstPageRows("zhaopin", "北京", "java").Items().size());
    QVERIFY(rows > 0);
    QStringList expected;
    for (int no = 1; no <= rows; ++no) expected << QStringLiteral("ctP_%1").arg(no);
    QCOMPARE(RunScript(FForm->SearchBrowser,
                       "Array.from(document.querySelectorAll('#searchPanel2 .contentPanel'))"
                       ".map(function (card) { return card.id; }).join(',')")
                 .toString(),
             expected.join(','));
    const QString zhaopin = QString::fromUtf8(u8"来源网站：智联招聘 ");
    QCOMPARE(RunScript(FForm->SearchBrowser,
                       QStringLiteral("Array.from(document.querySelectorAll('[id^=\"span2_\"]'))"
                                      ".every(function (line) {"
                                      " return line.textContent.indexOf('%1') === 0; })")
                           .arg(zhaopin))
                 .toBool(),
             true);
  }

  // While 58's city list does not answer, the line says it is contacted.
  void contactTextWhileTheCityListStalls() {
    RunScript(FForm->SearchBrowser,
              QString::fromUtf8(u8"document.getElementById('city').value = '北京';"
                                u8"document.getElementById('zhiWeiGJZ').value = 'java';"
                                u8"%1.forEach(function (id) {"
                                u8"  document.getElementById(id).checked = false; });"
                                u8"document.getElementById('chk58').checked = true;"
                                u8"document.getElementById('txt58').value = '1';"
                                u8"sendCommand('search');")
                  .arg(SiteInputIds("chk")));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), QString::fromUtf8(u8"正在连接58同城…"),
                              10000);
    // It stays while the fetch is held, and no card comes.
    QTest::qWait(2000);
    QCOMPARE(FForm->StatusLine->text(), QString::fromUtf8(u8"正在连接58同城…"));
    QVERIFY(!RunScript(FForm->SearchBrowser, "document.getElementById('ctP_1') !== null").toBool());
  }

 private:
  TTempDir FDir;
  std::unique_ptr<TReplayServer> FServer;
  std::unique_ptr<TMainWindow> FForm;
};

QTEST_MAIN(TOutcomeSummaryTest)
#include "outcome_summary_test.moc"
