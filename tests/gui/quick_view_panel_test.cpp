// Quick view: a card's link "快速查看" shows the description from the job's
// own page in the quick-view panel, for a card of each of the five sites;
// the reason when the page cannot be had or has no description; nothing
// fetched and the earlier text kept when the card names no known site. The
// page is read off the window's thread: the window answers while a job
// server trickles, the fetch gives up at its limit, and 关闭, another quick
// view or a search stops it with nothing of it shown later.
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "JsonReader.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "actions/UQuickView.h"
#include "search/USites.h"
#include "web/UFetchLimits.h"

namespace {

const std::vector<std::string>& kSites = SiteFolders();
const char kUnreachable[] = "http://www.ganji.com/jobs/unreachable.htm";
const char kStalling[] = "http://sh.58.com/yewu/stalling.shtml";
const char kTrickling[] = "http://sh.58.com/yewu/trickling.shtml";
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

int CardCount(TMainWindow& form) {
  return RunScript(form.SearchBrowser,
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
void KeepCard(TMainWindow& form, int no, const std::string& siteName, const std::string& url) {
  form.FSession->KeepCards({TCard{no, siteName, url, u8"北京某公司", "Java", "12-15"}});
}

QString Loading() {
  return QString::fromStdString(QuickViewLoadingText());
}

// Returns the panel's text for a job page that gave no description because of
// reason (UTF-8).
QString Failure(const char* reason) {
  return QString::fromStdString(QuickViewFailureText(std::string(reason)));
}

// Returns the longest wait, in milliseconds, of a zero timer of the window's
// thread, sampled for about sampleMs.
qint64 LongestAnswerMs(int sampleMs) {
  qint64 longest = 0;
  QElapsedTimer sampling;
  sampling.start();
  while (!sampling.hasExpired(sampleMs)) {
    QElapsedTimer waited;
    waited.start();
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    if (!QTest::qWaitFor([&ran] { return ran; }, 60000)) return 60000;
    longest = std::max(longest, waited.elapsed());
    QTest::qWait(20);
  }
  return longest;
}

}  // namespace

class TQuickViewTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    FFailing.Write("manifest.tsv", std::string(kUnreachable) + "\t200\ttext/html\t!close\n" +
                                       kStalling + "\t200\ttext/html\t!stall\n" + kTrickling +
                                       "\t200\ttext/html\t!trickle\n");
    OpenWindowOn({RecordedSitesDir(), FFailing.Path()});
    QVERIFY(FForm);
    std::array<int, kSiteCount> onePageEach;
    onePageEach.fill(1);
    QVERIFY(RunSearch(*FForm, u8"北京", "java", onePageEach));
  }
  void cleanupTestCase() { CloseWindow(); }

  // Each case starts with the panel closed over an earlier text.
  void init() {
    QTest::mouseClick(FForm->QuickViewPanel->CloseButton, Qt::LeftButton);
    QVERIFY(FForm->QuickViewPanel->isHidden());
    FForm->QuickViewPanel->TextBox->setPlainText(kEarlierText);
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
    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(), expected, 20000);
    QVERIFY(!FForm->QuickViewPanel->isHidden());
    QVERIFY(Requested(*FServer, url));
    const QString shown = FForm->QuickViewPanel->TextBox->toPlainText();
    QVERIFY(!shown.contains(' ') && !shown.contains('\t') && !shown.contains('<'));
    QVERIFY(shown.contains("&nbsp;"));
    QVERIFY(shown.contains(QChar(0x3000)));
  }

  // "关闭" hides the panel and keeps its text; the next quick view replaces it.
  void closeKeepsText() {
    QVERIFY(ClickCardLink(*FForm, "a1_", FirstCard("51job")));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText() != kEarlierText &&
                                 FForm->QuickViewPanel->TextBox->toPlainText() != Loading(),
                             20000);
    const QString text = FForm->QuickViewPanel->TextBox->toPlainText();
    QTest::mouseClick(FForm->QuickViewPanel->CloseButton, Qt::LeftButton);
    QVERIFY(FForm->QuickViewPanel->isHidden());
    QCOMPARE(FForm->QuickViewPanel->TextBox->toPlainText(), text);

    const std::string ganji = FirstPageRows("ganji", u8"北京", "java").Items()[0]["url"].AsString();
    QVERIFY(ClickCardLink(*FForm, "a1_", FirstCard("ganji")));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(),
                              QString::fromStdString(ExpectedQuickView(ganji)), 20000);
  }

  void failureSaysWhy_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");  // empty: one of the two a page itself can cause
    // The job pages built to fail: no detail marker, or (UTF-8 sites) a
    // character that is no valid GBK, so the converted fetch is empty.
    for (const TJson& view : ExpectedQuickViews()) {
      if (!view["text"].AsString().empty()) continue;
      const QString url = QString::fromStdString(view["url"].AsString());
      QTest::newRow(qPrintable(url))
          << QString::fromStdString(view["site"].AsString()) << url << QString();
    }
    QTest::newRow("connection closed unanswered")
        << "ganji" << kUnreachable << Failure(u8"连接中断");
    QTest::newRow("not recorded (404)")
        << "zhaopin"
        << "http://www.zhaopin.com/jobs/none.htm" << Failure(u8"页面不存在 404");
  }

  // A job page that gives no description is told in the panel, with why.
  void failureSaysWhy() {
    QFETCH(QString, site);
    QFETCH(QString, url);
    QFETCH(QString, shown);
    const int card = FirstCard(site.toStdString()) + 1;
    KeepCard(*FForm, card, SiteName(site.toStdString()), url.toStdString());
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText() != kEarlierText &&
                                 FForm->QuickViewPanel->TextBox->toPlainText() != Loading(),
                             20000);
    const QString text = FForm->QuickViewPanel->TextBox->toPlainText();
    if (shown.isEmpty()) {
      QVERIFY2(text == Failure(u8"页面无法识别") || text == Failure(u8"页面编码错误"),
               qPrintable(text));
    } else {
      QCOMPARE(text, shown);
    }
    QVERIFY(!FForm->QuickViewPanel->isHidden());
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
    KeepCard(*FForm, card, std::string(siteName.toUtf8().constData()), url.toStdString());
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    // The panel shows before the site name is read; the command ends there.
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->QuickViewPanel->isHidden(), 10000);
    QCOMPARE(FForm->QuickViewPanel->TextBox->toPlainText(), kEarlierText);
    QVERIFY(!Requested(*FServer, url.toStdString()));
  }

  // A job server that trickles: the panel opens at once saying it reads,
  // the window answers while the fetch runs (a tab switch and typing into
  // the saved list take effect at once), and the panel says the page timed
  // out once the limit on the whole fetch (3 s here) has run out.
  void tricklingPage() {
    const TFetchLimits own = std::exchange(FForm->QuickViewPanel->FLimits, QuickViewLimits());
    FForm->QuickViewPanel->FLimits.FTotalSeconds = 3;
    const qint64 idleMs = LongestAnswerMs(1500);
    const int card = FirstCard("58") + 1;
    KeepCard(*FForm, card, SiteName("58"), kTrickling);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(), Loading(), 10000);
    QVERIFY(!FForm->QuickViewPanel->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(Requested(*FServer, kTrickling), 10000);

    QElapsedTimer acted;
    acted.start();
    QTest::mouseClick(FForm->Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      FForm->Tabs->tabBar()->tabRect(2).center());
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SavedTab);
    FForm->SavedTab->ListBox->setFocus();
    QTest::keyClicks(FForm->SavedTab->ListBox, QStringLiteral("note"));
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), QStringLiteral("note"));
    const qint64 actedMs = acted.elapsed();
    const qint64 fetchingMs = LongestAnswerMs(1000);
    const bool stillReading = FForm->QuickViewPanel->TextBox->toPlainText() == Loading();
    qInfo(
        "window's longest answer: %lld ms idle, %lld ms during the trickling fetch; "
        "tab switch and typing took %lld ms",
        idleMs, fetchingMs, actedMs);
    QVERIFY2(stillReading, "the fetch ended before the window's answer was measured");
    QVERIFY2(actedMs < 2000, qPrintable(QString::number(actedMs)));
    QVERIFY2(fetchingMs < 1000, qPrintable(QString::number(fetchingMs)));

    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(), Failure(u8"连接超时"),
                              20000);
    // The trickle passes the low-speed limit for 30 s: the limit on the
    // whole fetch is what ended it.
    QVERIFY2(clock.elapsed() >= 2500 && clock.elapsed() < 25000,
             qPrintable(QString::number(clock.elapsed())));
    FForm->QuickViewPanel->FLimits = own;
    FForm->SavedTab->ListBox->clear();
    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
  }

  void stopped_data() {
    QTest::addColumn<QString>("by");
    QTest::newRow("close") << "close";
    QTest::newRow("another quick view") << "another quick view";
    QTest::newRow("search") << "search";
  }

  // 关闭, another quick view or a new search stops a quick view that waits for
  // a silent job page at once; nothing of the stopped fetch shows later.
  void stopped() {
    QFETCH(QString, by);
    const int cards = CardCount(*FForm);
    QVERIFY(cards > 0);
    const int card = FirstCard("58") + 1;
    KeepCard(*FForm, card, SiteName("58"), kStalling);
    const auto asked = [this] {
      const std::vector<std::string> log = FServer->RequestLog();
      return std::count(log.begin(), log.end(), kStalling);
    };
    const auto askedBefore = asked();
    QStringList texts;
    QObject watching;
    connect(FForm->QuickViewPanel->TextBox, &QPlainTextEdit::textChanged, &watching,
            [this, &texts] { texts << FForm->QuickViewPanel->TextBox->toPlainText(); });
    QVERIFY(ClickCardLink(*FForm, "a1_", card));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(), Loading(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(asked() > askedBefore, 10000);

    QElapsedTimer clock;
    clock.start();
    QString expected = QString::fromStdString(QuickViewStoppedText());
    if (by == "close") {
      QTest::mouseClick(FForm->QuickViewPanel->CloseButton, Qt::LeftButton);
      QVERIFY(FForm->QuickViewPanel->isHidden());
    } else if (by == "another quick view") {
      const std::string ganji =
          FirstPageRows("ganji", u8"北京", "java").Items()[0]["url"].AsString();
      expected = QString::fromStdString(ExpectedQuickView(ganji));
      RunScript(FForm->SearchBrowser,
                QStringLiteral("document.getElementById('a1_%1').click()").arg(FirstCard("ganji")));
    }
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    if (by == "search") RunScript(FForm->SearchBrowser, QStringLiteral("sendCommand('search')"));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->QuickViewPanel->TextBox->toPlainText(), expected, 20000);
    // Well within the silent page's limits (15 s in all, 30 s of silence).
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    if (by == "search") {
      QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 1 && shown.last()[0].toString().isEmpty(), 60000);
      QCOMPARE(CardCount(*FForm), cards);
    }
    QTest::qWait(1000);
    QCOMPARE(FForm->QuickViewPanel->TextBox->toPlainText(), expected);
    for (const QString& text : texts) {
      QVERIFY2(!text.startsWith(Failure("").chopped(1)), qPrintable(text));
    }
  }

 private:
  TTempDir FFailing;
};

QTEST_MAIN(TQuickViewTest)
#include "quick_view_panel_test.moc"
