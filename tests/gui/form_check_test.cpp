// The search form check, driven through the page: the form is filled, the
// user clicks "开始搜索", and the status line shows what the check found.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <climits>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "UMainWindow.h"

namespace {

// Selects the "开始搜索" link by the exact onclick attribute that sends the search command, so the
// click goes the same way a user's click does.
const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

// Reads the inline display style of the results panel; it stays "none" until a search passes the
// check.
QString PanelDisplay(QWebEngineView* view) {
  return RunScript(view, "document.getElementById('searchPanel2').style.display").toString();
}

}  // namespace

class TFormCheckTest : public TWindowTest {
  Q_OBJECT

 private slots:
  // One window, fed by the recorded sites, serves every case, so state left by one row is still
  // there for the next.
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
  }
  void cleanupTestCase() { CloseWindow(); }

  void failingForms_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("ticked");  // "x" per ticked site, "." per other
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("message");

    // With every count valid, the messages in the rows that use this come from the city, the
    // keyword or the ticks alone.
    const QStringList ones = {"1", "1", "1", "1", "1"};
    const QString cityMessage = QString::fromUtf8(u8"请输入城市名称。");
    // Nothing is ticked and the city is empty, and the city message comes out, so the city is
    // checked before the ticks; the next rows show it is also checked before the keyword.
    QTest::newRow("the default form") << ""
                                      << ""
                                      << "....." << ones << cityMessage;
    QTest::newRow("city of spaces") << "   "
                                    << "java"
                                    << "x...." << ones << cityMessage;
    QTest::newRow("city and keyword empty") << ""
                                            << ""
                                            << "x...." << ones << cityMessage;
    QTest::newRow("keyword of spaces")
        << QString::fromUtf8(u8"北京") << "  "
        << "x...." << ones << QString::fromUtf8(u8"请输入职位关键字。");
    // With nothing ticked, the letters in the counts give no count message: the tick check comes
    // first.
    QTest::newRow("nothing ticked, letters in counts")
        << QString::fromUtf8(u8"北京") << "java"
        << "....." << QStringList{"a", "b", "c", "d", "e"}
        << QString::fromUtf8(u8"请选择至少一家搜索网站。");
    // Ticks and counts go in site order (51job, chinahr, zhaopin, 58, ganji); both ticked sites
    // have counts, and the message names the first, whose "2x" fails.
    QTest::newRow("first bad count wins") << QString::fromUtf8(u8"北京") << "java"
                                          << "xx..." << QStringList{"2x", "2", "1", "1", "1"}
                                          << QString::fromUtf8(u8"请输入正确的前程无忧搜索页数。");
    QTest::newRow("unticked bad count is not read")
        << QString::fromUtf8(u8"北京") << "java"
        << ".x..." << QStringList{"1", "two", "1", "1", "1"}
        << QString::fromUtf8(u8"请输入正确的中华英才搜索页数。");
    QTest::newRow("hexadecimal count") << QString::fromUtf8(u8"北京") << "java"
                                       << "..x.." << QStringList{"1", "1", "0x1F", "1", "1"}
                                       << QString::fromUtf8(u8"请输入正确的智联招聘搜索页数。");
    // 2147483648 is one more than INT_MAX, so it fails, while -2147483648 passes in passingForm.
    QTest::newRow("count beyond 32 bits")
        << QString::fromUtf8(u8"北京") << "java"
        << "...x." << QStringList{"1", "1", "1", "2147483648", "1"}
        << QString::fromUtf8(u8"请输入正确的58同城搜索页数。");
    // A trailing space fails, though a leading one passes in passingForm.
    QTest::newRow("trailing space") << QString::fromUtf8(u8"北京") << "java"
                                    << "....x" << QStringList{"1", "1", "1", "1", "1 "}
                                    << QString::fromUtf8(u8"请输入正确的赶集网搜索页数。");
  }

  // A failing check shows its message and leaves the results and counters.
  void failingForms() {
    QFETCH(QString, city);
    QFETCH(QString, keyword);
    QFETCH(QString, ticked);
    QFETCH(QStringList, counts);
    QFETCH(QString, message);

    // A card number that the check must leave alone; a passing search sets it back to 0.
    FForm->FSession->FRequest.FCardNo = 7;
    FillForm(FForm->SearchBrowser, city, keyword, ticked, counts);
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    // The command runs after the click returns, so the test waits for the signal.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    QCOMPARE(shown[0][0].toString(), message);
    QCOMPARE(FForm->StatusLine->text(), message);
    QCOMPARE(FForm->FSession->FRequest.FCardNo, 7);
    QCOMPARE(PanelDisplay(FForm->SearchBrowser), QStringLiteral("none"));
  }

  // A passing check stores the request as typed and starts the search: the
  // spaces around the city stay, a leading space before a count is accepted,
  // and 0 and negative counts pass.
  void passingForm() {
    // Only zhaopin, 58 and ganji are ticked; the unticked letter counts are stored as 0, zhaopin's
    // "0" as 0, " 1" as 1 and "-2147483648" as INT_MIN.
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8" 漠河 "), QStringLiteral("java "), "..xxx",
             {"x", "y", "0", " 1", "-2147483648"});
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    // 漠河 is on no site: the search ends without a page of its own.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 20000);
    QCOMPARE(shown[0][0].toString(), QString::fromUtf8(u8"正在搜索，请等待。"));
    QCOMPARE(shown[1][0].toString(), QString());
    QCOMPARE(FForm->FSession->FRequest.FCity, u8" 漠河 ");
    QCOMPARE(FForm->FSession->FRequest.FKeyword, std::string("java "));
    QCOMPARE(FForm->FSession->FRequest.FPages[SiteNo("51job")], 0);
    QCOMPARE(FForm->FSession->FRequest.FPages[SiteNo("chinahr")], 0);
    QCOMPARE(FForm->FSession->FRequest.FPages[SiteNo("zhaopin")], 0);
    QCOMPARE(FForm->FSession->FRequest.FPages[SiteNo("58")], 1);
    QCOMPARE(FForm->FSession->FRequest.FPages[SiteNo("ganji")], INT_MIN);
    QCOMPARE(FForm->FSession->FRequest.FCardNo, 0);
    // The results panel is shown and holds only its spacer div, because no site returned a page.
    QCOMPARE(PanelDisplay(FForm->SearchBrowser), QStringLiteral("block"));
    QCOMPARE(RunScript(FForm->SearchBrowser, "document.getElementById('searchPanel2').innerHTML")
                 .toString(),
             QStringLiteral("<div style=\"height:5px;\">&nbsp;</div>"));
    // The ticked 58 site was still contacted, as its city-change page is in the replay server's
    // log.
    const std::vector<std::string> log = FServer->RequestLog();
    QVERIFY(std::find(log.begin(), log.end(), "http://www.58.com/changecity.aspx") != log.end());
  }

 private:
};

QTEST_MAIN(TFormCheckTest)
#include "form_check_test.moc"
