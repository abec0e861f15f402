// The window with its jobs store open: the marks "新" and "同" (with the
// other card's site, a link to it) after the cards of the newest search, the
// count of new jobs in the status line, and the window and korvanta-cli
// writing the same store at once.
#include <sqlite3.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "GuiTestSupport.h"
#include "Process.h"
#include "ReplayServer.h"
#include "SearchDoubles.h"
#include "StoreLock.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UWindowJobMarks.h"
#include "UWindowSearchHost.h"
#include "search/UJobSearch.h"
#include "store/UJobText.h"
#include "store/USameJob.h"

namespace {

const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

// Returns every mark of the panel as "ctP_N=text", in document order, with
// ">M" after a mark that leads to card M.
QStringList Marks(QWebEngineView* view) {
  return RunScript(view,
                   "Array.from(document.querySelectorAll('#searchPanel2 .jobMark'))"
                   ".map(function (e) { var to = /showCard\\((\\d+)\\)/.exec("
                   "e.getAttribute('onclick') || '');"
                   " return e.parentElement.id + '=' + e.textContent + (to ? '>' + to[1] : ''); })")
      .toStringList();
}

// The searches of this test, all five sites one page each.
TSearchRequest Request(const char* city, const char* keyword) {
  TSearchRequest request;
  request.FCity = std::string(city);
  request.FKeyword = keyword;
  request.FPages[SiteNo("51job")] = request.FPages[SiteNo("chinahr")] =
      request.FPages[SiteNo("zhaopin")] = 1;
  request.FPages[SiteNo("58")] = request.FPages[SiteNo("ganji")] = 1;
  return request;
}

// Returns the jobs among cards as the count of new jobs takes them: a repeat
// of a site and URL, or the same job on another site, is one job.
std::size_t JobsOf(const std::vector<TCard>& cards) {
  TSameJobs same;
  std::set<std::pair<std::string, std::string>> seen;
  std::size_t jobs = 0;
  for (const TCard& card : cards) {
    const bool repeat = !seen.insert({card.FSite, card.FUrl}).second;
    if (same.SameAs(JobValuesOf(card), card.FNo) == 0 && !repeat) ++jobs;
  }
  return jobs;
}

QString NewCount(std::size_t cards, std::size_t fresh) {
  return QString::fromUtf8(u8"搜索完成，%1个职位中有%2个新职位。").arg(cards).arg(fresh);
}

}  // namespace

class TJobMarksTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
    FForm->FSession->FJobMarks->Open(FDataHome.Path() + "/Korvanta");
    TRecordingHost expected(Request(u8"北京", "java"));
    TJobSearch(expected).Execute();
    FCards = expected.FCards;
    for (const std::string& batch : expected.FBatches) FBatches += batch;
    QVERIFY(FCards.size() > 40);
  }
  void cleanupTestCase() { CloseWindow(); }

  // The first search: every card new, the same job on two sites marked on
  // both cards, the cards' own HTML as the worker made it.
  void firstSearchMarksEveryCardNew() {
    QWebEngineView* view = FForm->SearchBrowser;
    Search(u8"北京", "java");
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), NewCount(FCards.size(), JobsOf(FCards)),
                              60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        Marks(view).filter(QString::fromUtf8(u8"=新")).size() == static_cast<int>(FCards.size()),
        10000);
    const QStringList marks = Marks(view);
    for (std::size_t no = 1; no <= FCards.size(); ++no) {
      QVERIFY2(marks.contains(QStringLiteral("ctP_%1=").arg(no) + QString::fromUtf8(u8"新")),
               qPrintable(QString::number(no)));
    }
    // Both cards of a job two sites showed: each names the other's site and
    // leads to it.
    int same = 0;
    for (const QString& mark : marks) {
      const int at = mark.indexOf(QString::fromUtf8(u8"=同 "));
      if (at < 0) continue;
      ++same;
      const int to = mark.indexOf(QLatin1Char('>'));
      QVERIFY2(to > at, qPrintable(mark));
      const TCard& card = FCards[mark.mid(4, at - 4).toUInt() - 1];
      const TCard& other = FCards[mark.mid(to + 1).toUInt() - 1];
      QCOMPARE(mark.mid(at + 3, to - at - 3), QString::fromStdString(other.FSite));
      QVERIFY(card.FSite != other.FSite);
      QCOMPARE(JobValuesOf(card).FCompany, JobValuesOf(other).FCompany);
      QCOMPARE(JobValuesOf(card).FTitle, JobValuesOf(other).FTitle);
      QVERIFY2(
          marks.contains(QStringLiteral("ctP_%1=").arg(other.FNo) + QString::fromUtf8(u8"同 ") +
                         QString::fromStdString(card.FSite) + QStringLiteral(">%1").arg(card.FNo)),
          qPrintable(mark));
    }
    QVERIFY2(same > 0, "the recorded sites share some jobs");
    // Each mark is the card's last element; the card's own elements are untouched.
    QCOMPARE(
        RunScript(view, "document.getElementById('ctP_1').lastElementChild.className").toString(),
        QStringLiteral("jobMark"));
    QCOMPARE(ResultPanelHtml(view, QStringLiteral(".jobMark, .cardCommand")),
             NormalisedHtml(view, QString::fromStdString("<div style=\"height:5px;\">&nbsp;</div>" +
                                                         FBatches)));
    // A mark's link shows its card: scrolled to and highlighted.
    const QString link = marks.filter(QString::fromUtf8(u8"=同 ")).first();
    const QString target = QStringLiteral("ctP_") + link.mid(link.indexOf(QLatin1Char('>')) + 1);
    QVERIFY(ClickElement(view, QStringLiteral("document.querySelector('#%1 a.jobMark')")
                                   .arg(link.left(link.indexOf(QLatin1Char('='))))));
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScript(view, QStringLiteral("(function () { var r = document.getElementById('%1')"
                                       ".getBoundingClientRect(); return r.top >= 0 && r.bottom <= "
                                       "innerHeight && document.getElementById('%1').classList"
                                       ".contains('cardShown'); })()")
                            .arg(target))
            .toBool(),
        5000);
  }

  // The same search again: nothing is new, the same jobs are still marked.
  void secondSearchMarksNothingNew() {
    QWebEngineView* view = FForm->SearchBrowser;
    const int same = Marks(view).filter(QString::fromUtf8(u8"=同")).size();
    Search(u8"北京", "java");
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), NewCount(FCards.size(), 0), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(Marks(view).filter(QString::fromUtf8(u8"=同")).size(), same, 10000);
    QVERIFY(Marks(view).filter(QString::fromUtf8(u8"=新")).isEmpty());
  }

  // A window search and a korvanta-cli search at once on one store: both
  // keep every card and neither is told of a failure.
  void windowAndCliWriteAtOnce() {
    TProcessResult cli;
    std::thread other([this, &cli] {
      cli = RunProcess(
          {KORVANTA_CLI_BIN, "--city", "上海", "--keyword", "java", "--51job", "2", "--chinahr",
           "2", "--zhaopin", "2", "--58", "2", "--ganji", "2", "--format", "csv"},
          {"http_proxy=" + FServer->ProxyUrl(), "no_proxy", "NO_PROXY",
           "XDG_DATA_HOME=" + FDataHome.Path()},
          120);
    });
    TRecordingHost expected(Request(u8"广州", "java"));
    TJobSearch(expected).Execute();
    Search(u8"广州", "java");
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(),
                              NewCount(expected.FCards.size(), JobsOf(expected.FCards)), 120000);
    other.join();
    QCOMPARE(cli.FStatus, 0);
    QVERIFY2(cli.FStderr.find("jobs store") == std::string::npos, cli.FStderr.c_str());
    const long long cliCards = std::count(cli.FStdout.begin(), cli.FStdout.end(), '\n') - 1;
    QVERIFY(cliCards > 0);

    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open((FDataHome.Path() + "/Korvanta/jobs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    QCOMPARE(
        sqlite3_prepare_v2(db, "SELECT city, cards FROM searches ORDER BY id", -1, &query, nullptr),
        SQLITE_OK);
    std::vector<std::pair<std::string, long long>> searches;
    while (sqlite3_step(query) == SQLITE_ROW) {
      searches.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                            sqlite3_column_int64(query, 1));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    QCOMPARE(searches.size(), std::size_t(4));
    std::sort(searches.begin() + 2, searches.end());
    QCOMPARE(searches[2], std::make_pair(std::string("上海"), cliCards));
    QCOMPARE(searches[3],
             std::make_pair(std::string("广州"), static_cast<long long>(expected.FCards.size())));
  }

  // A damaged store is moved aside and a fresh one started; a store that
  // another program keeps locked leaves the search unmarked. The status line
  // says so each time, the lock's message stays after the search has ended,
  // and every card is shown.
  void unusableStoreIsTold() {
    QWebEngineView* view = FForm->SearchBrowser;
    TTempDir data;
    const std::string folder = data.Path() + "/Korvanta";
    std::filesystem::create_directories(folder);
    QVERIFY(WriteFileBytes(folder + "/jobs.sqlite", std::string(4096, 'x')));
    // The window's own marks open the damaged store: other parts of the
    // window (the results bar's sift) hold them, so they are never replaced.
    FForm->FSession->FJobMarks->Open(folder);
    QTRY_VERIFY_WITH_TIMEOUT(
        FForm->StatusLine->text().startsWith(QString::fromUtf8(u8"职位记录文件已损坏，已改名为")),
        20000);
    QVERIFY(FForm->StatusLine->text().contains(
        QString::fromStdString(folder + "/jobs.sqlite.broken-")));

    TStoreLock lock(folder + "/jobs.sqlite");
    QVERIFY(lock.Held());
    Search(u8"北京", "java");
    QTRY_VERIFY_WITH_TIMEOUT(
        FForm->StatusLine->text().startsWith(QString::fromUtf8(u8"职位记录文件暂时无法写入")),
        60000);
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScript(view, "document.querySelectorAll('#searchPanel2 .contentPanel').length").toInt(),
        static_cast<int>(FCards.size()), 30000);
    // Once the search has ended the line keeps saying so, until the next search.
    const QString told = QString::fromUtf8(
        u8"职位记录文件暂时无法写入（被其他程序占用、磁盘已满或"
        u8"无法读写），本次搜索未记录，新职位无法标记。");
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), told, 30000);
    QTest::qWait(1500);
    QCOMPARE(FForm->StatusLine->text(), told);
    QVERIFY(Marks(view).filter(QString::fromUtf8(u8"=新")).isEmpty());
  }

  // A search's memory goes with it, whether a newer search stopped it or it
  // ended: a page either hands over afterwards is neither marked nor
  // remembered, so the newest search finds every one of those jobs new and
  // its cards are marked.
  void memoryGoesWithItsSearch() {
    QWebEngineView* view = FForm->SearchBrowser;
    TTempDir data;
    FForm->FSession->FJobMarks =
        std::make_unique<TWindowJobMarks>(*FForm->StatusLine, *FForm->FBridge);
    TWindowJobMarks& marks = *FForm->FSession->FJobMarks;
    marks.Open(data.Path() + "/Korvanta");
    FForm->StatusLine->ShowStatus("close", TStatusKind::Info);
    FForm->FBridge->SetInnerHtml("searchPanel2", FBatches);
    const TSearchRequest request = Request(u8"北京", "java");
    TSearchSession* session = FForm->FSession.get();
    TWindowSearchHost superseded(session), ended(session), newest(session);
    marks.BeginSearch(&superseded, request);
    marks.BeginSearch(&ended, request);
    superseded.Stop();
    marks.EndSearch(&ended, {});
    marks.Page(&superseded, FCards);
    marks.Page(&ended, FCards);
    QVERIFY(Marks(view).isEmpty());

    marks.BeginSearch(&newest, request);
    marks.Page(&newest, FCards);
    marks.EndSearch(&newest, {});
    QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), NewCount(FCards.size(), JobsOf(FCards)),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(Marks(view).filter(QString::fromUtf8(u8"=新")).size(),
                              static_cast<int>(FCards.size()), 10000);
    QVERIFY(!Marks(view).filter(QString::fromUtf8(u8"=同")).isEmpty());
  }

 private:
  void Search(const char* city, const char* keyword) {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(city), QString::fromUtf8(keyword),
             QStringLiteral("xxxxx"), {"1", "1", "1", "1", "1"});
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
  }

  TTempDir FDataHome;
  std::vector<TCard> FCards;
  std::string FBatches;
};

QTEST_MAIN(TJobMarksTest)
#include "job_marks_test.moc"
