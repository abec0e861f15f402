// Job links from a site that sends hostile and awkward addresses: the card
// commands act on the URL exactly as cut from the site, whatever the page
// made of the card's text; only web addresses are opened or exported as
// links, and nothing in a link becomes markup of the exported page.
#include <signal.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UScriptText.h"

namespace {

const std::string kHostile58 = std::string(KORVANTA_FIXTURES_DIR) + "/hostile-58";

// The job links of the recorded page, in card order, as the 58 run cuts them.
const char* const kUrls[] = {
    "http://bj.58.com/tech/1x.shtml&quot; autofocus onfocus=&quot;document.title=&apos;ran&apos;",
    "JavaScript:document.title=&apos;ran&apos;",
    "data:text/html,&lt;script&gt;document.title=1&lt;/script&gt;",
    "http://bj.58.com/tech/4x.shtml?city=bj&region=cy&notify=1",
    "http://bj.58.com/tech/5x.shtml?a=1&t=0",
    "http://bj.58.com/tech/6x.shtml",
    "file:///etc/hostname",
    "bj.58.com/tech/8x.shtml",
};

// The second line of each card's save block, as the exported file holds it:
// the address the site's link meant, written for HTML.
const char* const kLinkLines[] = {
    "<a href=\"http://bj.58.com/tech/1x.shtml&quot; autofocus "
    "onfocus=&quot;document.title=&#39;ran&#39;\" target=\"_blank\">"
    "http://bj.58.com/tech/1x.shtml&quot; autofocus "
    "onfocus=&quot;document.title=&#39;ran&#39;</a>",
    "JavaScript:document.title=&#39;ran&#39;",
    "data:text/html,&lt;script&gt;document.title=1&lt;/script&gt;",
    "<a href=\"http://bj.58.com/tech/4x.shtml?city=bj&amp;region=cy&amp;notify=1\" "
    "target=\"_blank\">http://bj.58.com/tech/4x.shtml?city=bj&amp;region=cy&amp;notify=1</a>",
    "<a href=\"http://bj.58.com/tech/5x.shtml?a=1&amp;t=0\" "
    "target=\"_blank\">http://bj.58.com/tech/5x.shtml?a=1&amp;t=0</a>",
    "<a href=\"http://bj.58.com/tech/6x.shtml\" "
    "target=\"_blank\">http://bj.58.com/tech/6x.shtml</a>",
    "file:///etc/hostname",
    "bj.58.com/tech/8x.shtml",
};

// The first link as the site's page meant it: one address, quotes and all.
const char kMeantUrl0[] =
    "http://bj.58.com/tech/1x.shtml\" autofocus onfocus=\"document.title='ran'";

constexpr int kCards = 8;

bool Requested(const TReplayServer& server, const std::string& url) {
  const std::vector<std::string> log = server.RequestLog();
  return std::find(log.begin(), log.end(), url) != log.end();
}

}  // namespace

class THostileLinksTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({kHostile58});
    QVERIFY(FForm);
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {0, 0, 0, 1, 0}));
    QCOMPARE(
        RunScript(FForm->SearchBrowser, "document.querySelectorAll('[id^=ctP_]').length").toInt(),
        kCards);
  }
  void cleanupTestCase() { CloseWindow(); }
  void init() { FForm->Tabs->setCurrentIndex(0); }

  // Browser view opens the exact URL: "&region=" and "&notify=", which the
  // page reads as the references "&reg" and "&not", reach the site as sent.
  void exploreOpensTheExactUrl() {
    QSignalSpy loaded(FForm->BrowserTab->EnsureJobBrowser(), &QWebEngineView::loadFinished);
    QVERIFY(ClickCardLink(*FForm, "a2_", 4));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), QString(kUrls[3]), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QVERIFY(Requested(*FServer, kUrls[3]));
    QVERIFY(RunScript(FForm->BrowserTab->JobBrowser, "document.querySelector('.posCont') !== null")
                .toBool());
  }

  // The quick view fetches the exact URL too: "&t=0" is no "&amp;t=0".
  void quickViewFetchesTheExactUrl() {
    QVERIFY(ClickCardLink(*FForm, "a1_", 5));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText().contains(
                                 QString::fromUtf8(u8"Java测试工程师")),
                             20000);
    QVERIFY(Requested(*FServer, kUrls[4]));
  }

  void notOpened_data() {
    QTest::addColumn<int>("card");
    QTest::newRow("JavaScript:") << 2;
    QTest::newRow("data:") << 3;
    QTest::newRow("file:") << 7;
    QTest::newRow("no scheme") << 8;
  }

  // An address that is no web address is shown in AddressBar but never opened.
  void notOpened() {
    QFETCH(int, card);
    const QUrl shown = FForm->BrowserTab->JobBrowser->url();
    QVERIFY(ClickCardLink(*FForm, "a2_", card));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), QString(kUrls[card - 1]),
                              10000);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->BrowserTab);
    QTest::qWait(300);
    QCOMPARE(FForm->BrowserTab->JobBrowser->url(), shown);
  }

  // What the page shows of a card is not what a command acts on: a card's
  // hidden URL changed in the page changes nothing.
  void pageTextIsNotRead() {
    RunScript(FForm->SearchBrowser,
              QStringLiteral("document.getElementById('span1_6').textContent = %1")
                  .arg(ScriptString(QString(kUrls[4]))));
    QVERIFY(ClickCardLink(*FForm, "a2_", 6));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), QString(kUrls[5]), 10000);
  }

  // Every card saved and the list exported: each link line is the URL
  // written for HTML, and the exported page, opened in a browser, holds
  // links to the exact web addresses and not one event attribute.
  void savedAndExported() {
    for (int card = 1; card <= kCards; ++card) {
      FForm->Tabs->setCurrentIndex(0);
      const std::size_t before = FForm->SavedTab->SavedList().size();
      QVERIFY(ClickCardLink(*FForm, "a3_", card));
      QTRY_VERIFY_WITH_TIMEOUT(FForm->SavedTab->SavedList().size() > before, 10000);
    }
    const TTempDir folder;
    const QString file = QString::fromStdString(folder.Path() + "/jobs.html");
    FForm->FBoxes.FChooseExportFile = [file] { return file; };
    QSignalSpy exported(FForm->SavedTab, &TSavedListTab::SavedListExported);
    FForm->SavedTab->ExportButton->click();
    QCOMPARE(exported.size(), 1);
    const std::string bytes = ReadFileBytes(file.toStdString());
    for (const char* line : kLinkLines) {
      QVERIFY2(
          bytes.find(std::string("--------------------\r\n") + line + "\r\n") != std::string::npos,
          line);
    }

    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(file));
    QVERIFY(loaded.wait(20000));
    const QStringList hrefs =
        RunScript(&view, "Array.from(document.querySelectorAll('a'), a => a.getAttribute('href'))")
            .toStringList();
    QCOMPARE(hrefs, QStringList({kMeantUrl0, kUrls[3], kUrls[4], kUrls[5]}));
    QCOMPARE(RunScript(&view,
                       "Array.from(document.querySelectorAll('*')).filter(e => "
                       "Array.from(e.attributes).some(a => a.name.startsWith('on') || "
                       "a.name === 'autofocus')).length")
                 .toInt(),
             0);
    QVERIFY(RunScript(&view, "document.title").toString() != QStringLiteral("ran"));
  }

  // A search page whose renderer dies (a page too big for it, a crash) is
  // loaded again, empty, with the reason in the status line; the saved list
  // and the other tabs stay, and a search works again.
  void pageReloadedWhenItsRendererDies() {
    const QString list = FForm->SavedTab->ListBox->toPlainText();
    QVERIFY(!list.isEmpty());
    const QString address = FForm->BrowserTab->AddressBar->text();
    const QUrl shown = FForm->BrowserTab->JobBrowser->url();
    const qint64 pid = FForm->SearchBrowser->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QSignalSpy status(FForm.get(), &TMainWindow::StatusShown);
    QSignalSpy loaded(FForm->SearchBrowser, &QWebEngineView::loadFinished);
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 20000);
    QVERIFY2(status.last()[0].toString().contains(QString::fromUtf8(u8"已重新载入搜索页面")),
             qPrintable(status.last()[0].toString()));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QVERIFY(loaded.last()[0].toBool());
    QCOMPARE(RunScript(FForm->SearchBrowser,
                       "document.getElementById('searchPanel2').style.display + '|' + "
                       "document.getElementById('city').value + '|' + "
                       "document.querySelectorAll('[id^=ctP_]').length")
                 .toString(),
             QStringLiteral("none||1"));
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), list);
    QCOMPARE(FForm->BrowserTab->AddressBar->text(), address);
    QCOMPARE(FForm->BrowserTab->JobBrowser->url(), shown);

    QVERIFY(RunSearch(*FForm, u8"北京", "java", {0, 0, 0, 1, 0}));
    QVERIFY(ClickCardLink(*FForm, "a2_", 6));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->BrowserTab->AddressBar->text(), QString(kUrls[5]), 10000);
  }
};

QTEST_MAIN(THostileLinksTest)
#include "hostile_links_test.moc"
