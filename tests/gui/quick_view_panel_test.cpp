// Quick view: a card's link "快速查看" shows the description from the job's
// own page in the quick-view panel, for a card of each of the five sites;
// an empty text when the page cannot be had or has no description; nothing
// fetched and the earlier text kept when the card names no known site; a
// search started while a quick view waits for its page.
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <cctype>
#include <utility>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "JsonReader.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "Unit2.h"
#include "search/USites.h"
#include "web/UFetchLimits.h"
#include "web/UWebSpider.h"

namespace {

const std::vector<std::string>& kSites = SiteFolders();
const char kUnreachable[] = "http://www.ganji.com/jobs/unreachable.htm";
const char kStalling[] = "http://sh.58.com/yewu/stalling.shtml";
const QString kEarlierText = QStringLiteral("earlier text\nof an earlier quick view");

// Returns the number of the first card of site in a search of 北京 / java with
// one page of every site.
int FirstCard(const std::string& site) {
  int card = 1;
  for (const std::string& other : kSites) {
    if (site == other) return card;
    card += static_cast<int>(FirstPageRows(other, u8"北京", "java").Items().size());
  }
  return -1;
}

bool Requested(const TReplayServer& server, const std::string& url) {
  const std::vector<std::string> log = server.RequestLog();
  return std::find(log.begin(), log.end(), url) != log.end();
}

int CardCount(TForm2& form) {
  return RunScript(form.WebBrowser1,
                   QStringLiteral("document.querySelectorAll('[id^=\"ctP_\"]').length"))
      .toInt();
}

// Returns the name a site (its folder name) writes into its cards (GBK).
std::string SiteName(const std::string& site) {
  for (const TJobSite& known : Sites()) {
    std::string id = known.FId;
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (id == site) return known.FSiteName;
  }
  return std::string();
}

// Makes card no of the window's search a card of the site named siteName
// (GBK) for the job at url, as the search hands its cards over.
void KeepCard(TForm2& form, int no, const std::string& siteName, const std::string& url) {
  form.KeepCards({TCard{no, siteName, url, G(u8"北京某公司"), "Java", "12-15"}});
}

}  // namespace

class TQuickViewTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    FFailing.Write("manifest.tsv", std::string(kUnreachable) + "\t200\ttext/html\t!close\n" +
                                       kStalling + "\t200\ttext/html\t!stall\n");
    OpenWindowOn({RecordedSitesDir(), FFailing.Path()});
    QVERIFY(FForm);
    QVERIFY(RunSearch(*FForm, u8"北京", "java", {1, 1, 1, 1, 1}));
  }
  void cleanupTestCase() { CloseWindow(); }

  // Each case starts with the panel closed over an earlier text.
  void init() {
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QVERIFY(FForm->Panel1->isHidden());
    FForm->Memo2->setPlainText(kEarlierText);
  }

  void eachSite_data() {
    QTest::addColumn<QString>("site");
    for (const std::string& site : kSites)
      QTest::newRow(site.c_str()) << QString::fromStdString(site);
  }

  // The first card of each site: the site's fetch mode and detail marker
  // give exactly the text its job page was built to give (nested divs cut
  // whole, tags, TABs and spaces gone, "&nbsp;" and the full-width space
  // kept). A wrong fetch mode gives garbled or empty text.
  void eachSite() {
    QFETCH(QString, site);
    const std::string url =
        FirstPageRows(site.toStdString(), u8"北京", "java").Items()[0]["url"].AsString();
    const QString expected = QString::fromStdString(ExpectedQuickView(url));
    QVERIFY(ClickCardLink(*FForm, "a1_", FirstCard(site.toStdString())));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Memo2->toPlainText(), expected, 20000);
    QVERIFY(!FForm->Panel1->isHidden());
    QVERIFY(Requested(*FServer, url));
    const QString shown = FForm->Memo2->toPlainText();
    QVERIFY(!shown.contains(' ') && !shown.contains('\t') && !shown.contains('<'));
    QVERIFY(shown.contains("&nbsp;"));
    QVERIFY(shown.contains(QChar(0x3000)));
  }

  // "关闭" hides the panel and keeps its text; the next quick view replaces it.
  void closeKeepsText() {
    QVERIFY(ClickCardLink(*FForm, "a1_", FirstCard("51job")));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Memo2->toPlainText() != kEarlierText, 20000);
    const QString text = FForm->Memo2->toPlainText();
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QVERIFY(FForm->Panel1->isHidden());
    QCOMPARE(FForm->Memo2->toPlainText(), text);

    const std::string ganji = FirstPageRows("ganji", u8"北京", "java").Items()[0]["url"].AsString();
    QVERIFY(ClickCardLink(*FForm, "a1_", FirstCard("ganji")));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Memo2->toPlainText(),
                              QString::fromStdString(ExpectedQuickView(ganji)), 20000);
  }

  void emptyText_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("url");
    // The job pages built to fail: no detail marker, or (UTF-8 sites) a
    // character that is no valid GBK, so the converted fetch is empty.
    for (const TJson& view : ExpectedQuickViews()) {
      if (!view["text"].AsString().empty()) continue;
      const QString url = QString::fromStdString(view["url"].AsString());
      QTest::newRow(qPrintable(url)) << QString::fromStdString(view["site"].AsString()) << url;
    }
    QTest::newRow("connection closed unanswered") << "ganji" << kUnreachable;
    QTest::newRow("not recorded (404)") << "zhaopin"
                                        << "http://www.zhaopin.com/jobs/none.htm";
  }

  // A job page that gives no description empties the text.
  void emptyText() {
    QFETCH(QString, site);
    QFETCH(QString, url);
    const int card = FirstCard(site.toStdString()) + 1;
    KeepCard(*FForm, card, SiteName(site.toStdString()), url.toStdString());
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Memo2->toPlainText(), QString(), 20000);
    QVERIFY(!FForm->Panel1->isHidden());
    QVERIFY(Requested(*FServer, url.toStdString()));
  }

  void nothingFetched_data() {
    QTest::addColumn<QString>("siteName");
    QTest::addColumn<QString>("url");  // a job page asked for by no other case
    QTest::newRow("unknown site") << QString::fromUtf8(u8"猎聘网")
                                  << "http://search.51job.com/job/never-1.html";
    QTest::newRow("name not byte for byte")
        << QString::fromUtf8(u8"前程无忧 ") << "http://search.51job.com/job/never-2.html";
    QTest::newRow("no site name") << QString() << "http://search.51job.com/job/never-3.html";
  }

  // A card that names none of the five sites shows the panel with the
  // earlier text and fetches nothing.
  void nothingFetched() {
    QFETCH(QString, siteName);
    QFETCH(QString, url);
    const int card = FirstCard("51job") + 2;
    KeepCard(*FForm, card, G(siteName.toUtf8().constData()), url.toStdString());
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    // The panel shows before the site name is read; the command ends there.
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->Panel1->isHidden(), 10000);
    QCOMPARE(FForm->Memo2->toPlainText(), kEarlierText);
    QVERIFY(!Requested(*FServer, url.toStdString()));
  }

  // A search started while a quick view waits for a silent job page runs
  // once the quick view has given up on the page: nothing crashes, the panel
  // stays with its empty text, and the search shows all its cards again.
  void searchDuringQuickView() {
    TFetchLimits limits;
    limits.FLowSpeedSeconds = 2;  // the window's fetcher gives up on the page after 2 s
    std::unique_ptr<TwebSpider> own =
        std::exchange(FForm->FSpider, std::make_unique<TwebSpider>(limits));
    const int cards = CardCount(*FForm);
    QVERIFY(cards > 0);
    const int card = FirstCard("58") + 1;
    KeepCard(*FForm, card, SiteName("58"), kStalling);
    const std::size_t requestsBefore = FServer->RequestLog().size();
    QSignalSpy shown(FForm.get(), &TForm2::StatusShown);
    QElapsedTimer clock;
    clock.start();
    // Both clicks come from the page itself: the test runs on the window's
    // thread, which the quick view's fetch holds.
    RunScript(FForm->WebBrowser1,
              QStringLiteral("document.getElementById('a1_%1').click();"
                             "setTimeout(function () { sendCommand('search'); }, 300);")
                  .arg(card));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 1 && shown.last()[0].toString().isEmpty(), 60000);
    FForm->FSpider = std::move(own);
    QVERIFY2(clock.elapsed() >= 2000, "the search ended before the quick view gave up");
    QVERIFY(!FForm->Panel1->isHidden());
    QCOMPARE(FForm->Memo2->toPlainText(), QString());
    const std::vector<std::string> log = FServer->RequestLog();
    QVERIFY(log.size() > requestsBefore + 5);
    QCOMPARE(log[requestsBefore], std::string(kStalling));
    QCOMPARE(CardCount(*FForm), cards);
  }

 private:
  TTempDir FFailing;
};

QTEST_MAIN(TQuickViewTest)
#include "quick_view_panel_test.moc"
