// Browser view and saving: a card's link "浏览器查看" opens the job page in
// the second tab's browser (web addresses only), and its link "保存" appends
// the card's save block to the saved list on the third tab, after whatever
// the user typed there, once: a job the list holds is not added again.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "UMainWindow.h"
#include "UScriptText.h"

namespace {

// The first three rows of the 北京 / C++ search of 51job: the URLs as cut from
// the site, and the lines as the cards show them, with "&", "<" and ">" as
// references. The site wrote "&amp;" into the first URL.
const char kUrl1[] = "http://search.51job.com/job/45104529,c.html?s=01&amp;t=0";
const char kSource1[] = u8"来源网站：前程无忧 公司名称：北京A&amp;B软件有限公司";
const char kTitle1[] = u8"职位名称：C++&amp;Qt开发工程师&lt;急聘&gt; 发布日期：12-15";
const char kUrl3[] = "http://search.51job.com/job/45104543,c.html";
const char kSource3[] = u8"来源网站：前程无忧 公司名称：上海C&amp;D贸易有限公司";
const char kTitle3[] = u8"职位名称：C++工程师 发布日期：12-15";

// The seven CR LF lines a save appends for a card (GBK).
std::string Block(const std::string& url, const char* source, const char* title) {
  const std::string rule = "--------------------\r\n";
  return rule + "<a href=\"" + url + "\" target=\"_blank\">" + url + "</a>\r\n" +
         std::string(source) + "\r\n" + std::string(title) + "\r\n" +
         u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\r\n" + "\r\n" + rule;
}

// Types text as an input method commits it, the way Chinese is typed.
void TypeWithInputMethod(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

bool Requested(const TReplayServer& server, const std::string& url) {
  const std::vector<std::string> log = server.RequestLog();
  return std::find(log.begin(), log.end(), url) != log.end();
}

}  // namespace

class TBrowserViewSaveTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
    QVERIFY(RunSearch(*FForm, u8"北京", "C++", {1, 0, 0, 0, 0}));
  }
  void cleanupTestCase() { CloseWindow(); }
  void init() { FForm->Tabs->setCurrentIndex(0); }

  // The second tab shows the card's address in AddressBar and its job page below,
  // in the job browser that this first browser view creates: start-up and a
  // search leave it uncreated.
  void explore() {
    QVERIFY(FForm->BrowserTab->JobBrowser == nullptr);
    QVERIFY(ClickCardLink(*FForm, "a2_", 1));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), QString(kUrl1), 10000);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->BrowserTab);
    QVERIFY(FForm->BrowserTab->JobBrowser != nullptr);
    QVERIFY(FForm->BrowserTab->JobBrowser->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScript(FForm->BrowserTab->JobBrowser, "document.querySelector('.s_txt_jobs') !== null")
            .toBool(),
        20000);
    QCOMPARE(FForm->BrowserTab->JobBrowser->url(), QUrl(kUrl1));
    QVERIFY(Requested(*FServer, kUrl1));
  }

  // A command acts on the card's URL as the search handed it over, not on
  // the card's text in the page: a script there changing it changes nothing.
  // (Addresses that are not opened: hostile_links_test.)
  void pageTextIsNotRead() {
    const QString url3 =
        RunScript(FForm->SearchBrowser, "document.getElementById('span1_3').textContent")
            .toString();
    RunScript(FForm->SearchBrowser,
              QStringLiteral("document.getElementById('span1_3').textContent "
                             "= %1")
                  .arg(ScriptString(QStringLiteral("javascript:location.href='http://"
                                                   "search.51job.com/job/ran.html'"))));
    QSignalSpy loaded(FForm->BrowserTab->JobBrowser, &QWebEngineView::loadFinished);
    QVERIFY(ClickCardLink(*FForm, "a2_", 3));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), url3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QCOMPARE(FForm->BrowserTab->JobBrowser->url(), QUrl(url3));
    QVERIFY(!Requested(*FServer, "http://search.51job.com/job/ran.html"));
  }

  // Saves append blocks to the list exactly as the card holds its texts;
  // a second save of a job adds nothing and says so; what the user typed
  // stays, read with CR LF line ends, and a note without a final line end
  // runs into the next block's hyphens.
  void save() {
    QVERIFY(FForm->SavedTab->ListBox->toPlainText().isEmpty());
    const std::string block1 = Block(kUrl1, kSource1, kTitle1);
    QVERIFY(ClickCardLink(*FForm, "a3_", 1));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->SavedTab->SavedList(), block1, 10000);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SavedTab);

    FForm->Tabs->setCurrentIndex(0);
    QVERIFY(ClickCardLink(*FForm, "a3_", 1));
    QTRY_COMPARE_WITH_TIMEOUT(
        FForm->StatusLine->text(),
        QString::fromUtf8(u8"这个职位已在保存列表中，没有再次加入：C++&Qt开发工程师<急聘>"), 10000);
    // A note, not a failure: the job is in the list.
    QVERIFY(!ShownRed(*FForm->StatusLine));
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SavedTab);
    QCOMPARE(FForm->SavedTab->SavedList(), block1);

    // The user types a two-line note under the blocks, without a final Enter.
    FForm->SavedTab->ListBox->setFocus();
    FForm->SavedTab->ListBox->moveCursor(QTextCursor::End);
    TypeWithInputMethod(FForm->SavedTab->ListBox, QString::fromUtf8(u8"理由："));
    QTest::keyClicks(FForm->SavedTab->ListBox, QStringLiteral("good <b>&"));
    QTest::keyClick(FForm->SavedTab->ListBox, Qt::Key_Return);
    QTest::keyClicks(FForm->SavedTab->ListBox, QStringLiteral("second line"));
    const std::string typed = u8"理由：good <b>&\r\nsecond line";
    QCOMPARE(FForm->SavedTab->SavedList(), block1 + typed);

    // A save command for a card the page does not hold changes nothing; the
    // save after it shows that it has been carried out.
    FForm->Tabs->setCurrentIndex(0);
    RunScript(FForm->SearchBrowser, "sendCommand2(999, 'save')");
    QVERIFY(ClickCardLink(*FForm, "a3_", 3));
    const std::string block3 = Block(kUrl3, kSource3, kTitle3);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->SavedTab->SavedList(), block1 + typed + block3, 10000);
    QVERIFY(FForm->SavedTab->SavedList().find("second line--------------------\r\n<a href") !=
            std::string::npos);
  }

 private:
};

QTEST_MAIN(TBrowserViewSaveTest)
#include "browser_view_save_test.moc"
