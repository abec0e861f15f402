// The search tab on the recorded sites, used as a job seeker would: Enter in
// the form searches; the results bar shows only the new cards, each job once,
// without blocked words, newest first, without the jobs set aside, with its
// count, and is the same after a restart; the card commands act on the cards
// it shows; a card marked 不感兴趣 goes at once while the bar hides such jobs,
// and stays hidden in the next search; closing the quick view leaves the page
// where it was; Ctrl+F finds in the page and Escape closes what is open;
// every input and card command has a name.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <utility>

#include "GuiTestSupport.h"
#include "TestFiles.h"
#include "UFindBar.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "UWindowJobMarks.h"
#include "search/USites.h"
#include "sift/UPostedDate.h"
#include "store/UJobsStore.h"

namespace {

const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

// The numbers of the cards the page shows, in the order it shows them.
QList<int> VisibleCards(QWebEngineView* view) {
  QList<int> numbers;
  for (const QVariant& id :
       RunScript(view,
                 "Array.from(document.querySelectorAll('#searchPanel2 .contentPanel'))"
                 ".filter(function (c) { return !c.hidden && c.offsetHeight > 0; })"
                 ".map(function (c) { return c.id; })")
           .toList()) {
    numbers << id.toString().mid(4).toInt();
  }
  return numbers;
}

// The numbers of the cards marked "新", in number order.
QList<int> NewCards(QWebEngineView* view) {
  QList<int> numbers;
  for (const QVariant& id :
       RunScript(view,
                 "Array.from(document.querySelectorAll('#searchPanel2 .jobMark'))"
                 ".filter(function (m) { return m.textContent == '\u65b0'; })"
                 ".map(function (m) { return m.parentElement.id; })")
           .toList()) {
    numbers << id.toString().mid(4).toInt();
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The text of card no's element prefix + no.
QString CardText(QWebEngineView* view, const char* prefix, int no) {
  return RunScript(view, QStringLiteral("document.getElementById('%1%2').textContent")
                             .arg(QLatin1String(prefix))
                             .arg(no))
      .toString();
}

QList<int> Numbers(const std::vector<std::int32_t>& numbers) {
  return QList<int>(numbers.begin(), numbers.end());
}

// The counts of the status line's "搜索完成，N个职位中有M个新职位。", as {N, M}.
QList<int> Tally(const QString& status) {
  const QRegularExpressionMatch match =
      QRegularExpression(QString::fromUtf8(u8"^搜索完成，(\\d+)个职位中有(\\d+)个新职位。$"))
          .match(status);
  if (!match.hasMatch()) return {};
  return {match.captured(1).toInt(), match.captured(2).toInt()};
}

int ScrollY(QWebEngineView* view) {
  return RunScript(view, "Math.round(window.scrollY)").toInt();
}

}  // namespace

class TResultsBarTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    UseStore();
  }
  void cleanupTestCase() { CloseWindow(); }

  // Enter in the city input starts the search, as 开始搜索 does.
  void enterInTheFormSearches() {
    QWebEngineView* view = FForm->SearchBrowser;
    FillForm(view, QString::fromUtf8(u8"北京"), QStringLiteral("java"), QStringLiteral("...x."),
             {"1", "1", "1", "1", "1"});
    view->setFocus();
    RunScript(view, "document.getElementById('city').focus()");
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(Tally(FForm->StatusLine->text()).size() == 2, 60000);
    FFirstCount = Tally(FForm->StatusLine->text())[0];
    QVERIFY(FFirstCount > 10);
    QCOMPARE(Tally(FForm->StatusLine->text())[1], FFirstCount);
  }

  // Closing the quick view, by 关闭 or by Escape, leaves the page scrolled
  // where it was with the focus on the link that opened it.
  void quickViewCloseKeepsThePage() {
    QWebEngineView* view = FForm->SearchBrowser;
    TQuickViewPanel* panel = FForm->QuickViewPanel;
    const int card = FFirstCount - 3;
    const QString link = QStringLiteral("document.getElementById('a1_%1')").arg(card);
    for (const bool byEscape : {false, true}) {
      QVERIFY(ClickElement(view, link));
      QTRY_VERIFY_WITH_TIMEOUT(!panel->isHidden(), 10000);
      const int scrolled = ScrollY(view);
      QVERIFY(scrolled > 200);
      if (byEscape) {
        QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
      } else {
        QTest::mouseClick(panel->CloseButton, Qt::LeftButton);
      }
      QTRY_VERIFY(panel->isHidden());
      QTest::qWait(300);
      QCOMPARE(ScrollY(view), scrolled);
      QCOMPARE(RunScript(view, "document.activeElement.id").toString(),
               QStringLiteral("a1_%1").arg(card));
      RunScript(view, "window.scrollTo(0, 0)");
    }
  }

  // Ctrl+F opens the find bar over the page; Enter finds, Escape closes.
  void findInPage() {
    QWebEngineView* view = FForm->SearchBrowser;
    view->setFocus();
    QTest::keyClick(view->focusProxy(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(FForm->FindBar->isVisible());
    QCOMPARE(QApplication::focusWidget(), FForm->FindBar->FText);
    QSignalSpy found(FForm->FindBar, &TFindBar::Found);
    QTest::keyClicks(FForm->FindBar->FText, QStringLiteral("Java"));
    QTest::keyClick(FForm->FindBar->FText, Qt::Key_Return);
    QVERIFY(found.wait(5000));
    QVERIFY(found.last()[0].toInt() > 0);
    QCOMPARE(found.last()[1].toInt(), 1);
    QVERIFY(FForm->FindBar->FFound->text().contains(QStringLiteral(" / ")));
    QTest::keyClick(FForm->FindBar->FText, Qt::Key_Escape);
    QTRY_VERIFY(FForm->FindBar->isHidden());
  }

  // The second search of 北京 / java, now on all five sites: 58同城's cards
  // are not new. The bar sifts them and the page shows exactly its answer.
  void barSiftsTheCards() {
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    SearchAllSites();
    const int total = Tally(FForm->StatusLine->text())[0];
    const int fresh = Tally(FForm->StatusLine->text())[1];
    // 58同城's cards, and their copies on other sites, were shown before.
    QVERIFY(fresh > 0 && fresh <= total - FFirstCount);
    QCOMPARE(bar->FCount->text(), QString::fromUtf8(u8"显示 %1 / %1 个职位").arg(total));
    QCOMPARE(VisibleCards(view).size(), total);

    // Only the new cards: those marked 新, in order.
    QTRY_COMPARE_WITH_TIMEOUT(NewCards(view).size(), fresh, 10000);
    bar->FNewOnly->click();
    QTRY_COMPARE(VisibleCards(view), NewCards(view));
    QCOMPARE(bar->FCount->text(), QString::fromUtf8(u8"显示 %1 / %2 个职位").arg(fresh).arg(total));
    bar->FNewOnly->click();
    QTRY_COMPARE(VisibleCards(view).size(), total);

    // Each job once: fewer cards, the page showing exactly the sift's answer.
    bar->FOncePerJob->click();
    QTRY_COMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    QVERIFY(VisibleCards(view).size() < total);

    // Block words, full-width and upper case: no card shown holds them.
    bar->FBlockWordsBox->setFocus();
    bar->FBlockWordsBox->setText(QString::fromUtf8(u8"ＪＡＶＡ开发，外包"));
    QTest::keyClick(bar->FBlockWordsBox, Qt::Key_Return);
    QTRY_COMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    const QList<int> unblocked = VisibleCards(view);
    QVERIFY(!unblocked.isEmpty());
    for (int no : unblocked) {
      const QString text = (CardText(view, "span2_", no) + CardText(view, "span3_", no)).toLower();
      QVERIFY2(!text.contains(QString::fromUtf8(u8"java开发")), qPrintable(text));
    }
    QCOMPARE(bar->FCount->text(),
             QString::fromUtf8(u8"显示 %1 / %2 个职位").arg(unblocked.size()).arg(total));

    // Newest first, by the posting date the card's date stands for.
    bar->FByDate->click();
    QTRY_COMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    const std::string today = LocalTimeNow().substr(0, 10);
    std::string before = "9999-99-99";
    for (int no : VisibleCards(view)) {
      const QString line = CardText(view, "span3_", no);
      const QString date = line.mid(line.lastIndexOf(QString::fromUtf8(u8"发布日期：")) + 5);
      const std::string posted = PostedDate(date.toStdString(), today);
      QVERIFY2(!posted.empty() && posted <= before, qPrintable(line));
      before = posted;
    }

    // The card commands act on the card clicked, wherever it now stands.
    const int first = VisibleCards(view).first();
    QVERIFY(ClickElement(view, QStringLiteral("document.getElementById('a3_%1')").arg(first)));
    QTRY_VERIFY(FForm->SavedTab->ListBox->toPlainText().contains(CardText(view, "span1_", first)));

    // Every card command has a name that says its job.
    const QString name =
        RunScript(view, QStringLiteral("document.getElementById('a1_%1').getAttribute("
                                       "'aria-label')")
                            .arg(first))
            .toString();
    const QString title = CardText(view, "span3_", first);
    const QString company = CardText(view, "span2_", first);
    QCOMPARE(name, QString::fromUtf8(u8"快速查看：") +
                       title.mid(5, title.lastIndexOf(QString::fromUtf8(u8" 发布日期：")) - 5) +
                       QString::fromUtf8(u8" — ") +
                       company.mid(company.indexOf(QString::fromUtf8(u8"公司名称：")) + 5));
  }

  // Whatever the bar showed before, each change shows exactly the sift's
  // answer: cards hidden and shown again, and put in and out of date order,
  // together with the filters. The bar ends as it began.
  void pageFollowsEveryChange() {
    struct TBarState {
      bool FNewOnly;
      bool FOncePerJob;
      bool FByDate;
      const char* FWords;
    };
    const TBarState kSteps[] = {
        {false, false, false, ""}, {true, false, true, ""},
        {false, false, true, ""},  {true, true, false, u8"外包"},
        {false, false, false, ""}, {false, true, true, u8"ＪＡＶＡ开发，外包"},
    };
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    const QString wordsBefore = bar->FBlockWordsBox->text();
    QVERIFY(bar->FOncePerJob->isChecked() && bar->FByDate->isChecked());
    for (const TBarState& step : kSteps) {
      QSignalSpy applied(FForm->ResultsSift, &TResultsSift::Applied);
      for (auto [box, wanted] :
           {std::pair{bar->FNewOnly, step.FNewOnly}, std::pair{bar->FOncePerJob, step.FOncePerJob},
            std::pair{bar->FByDate, step.FByDate}}) {
        if (box->isChecked() != wanted) box->click();
      }
      if (bar->FBlockWordsBox->text() != QString::fromUtf8(step.FWords)) {
        bar->FBlockWordsBox->setFocus();
        bar->FBlockWordsBox->setText(QString::fromUtf8(step.FWords));
        QTest::keyClick(bar->FBlockWordsBox, Qt::Key_Return);
      }
      QVERIFY(applied.wait());
      // The page's scripts run in order: the answer is in before this reads.
      QCOMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    }
    QCOMPARE(bar->FBlockWordsBox->text(), wordsBefore);
  }

  // 隐藏不感兴趣的职位: a card marked 不感兴趣 goes at once, and comes back
  // when the switch is off.
  void setAsideCardsHide() {
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    bar->FHideSetAside->click();
    QTRY_COMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    const QList<int> before = VisibleCards(view);
    QVERIFY(before.size() > 2);
    FSetAside = before[1];
    FSetAsideUrl = CardText(view, "span1_", FSetAside);
    QVERIFY(ClickElement(view, QStringLiteral("document.getElementById('a4_%1')").arg(FSetAside)));
    QTRY_VERIFY_WITH_TIMEOUT(!VisibleCards(view).contains(FSetAside), 10000);
    QList<int> expected = before;
    expected.removeOne(FSetAside);
    QCOMPARE(VisibleCards(view), expected);
    QCOMPARE(bar->FCount->text(), QString::fromUtf8(u8"显示 %1 / %2 个职位")
                                      .arg(expected.size())
                                      .arg(FForm->ResultsSift->Shown().FTotal));
    bar->FHideSetAside->click();
    QTRY_COMPARE(VisibleCards(view), before);
    bar->FHideSetAside->click();
    QTRY_VERIFY(!VisibleCards(view).contains(FSetAside));
  }

  // A restart finds the bar as it was left, and the job set aside stays
  // hidden in the next search.
  void barKeptAcrossARestart() {
    FForm.reset();
    FForm = OpenWindow(*FServer);
    QVERIFY(FForm);
    UseStore();
    TResultsBar* bar = FForm->ResultsBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->FOncePerJob->isChecked(), 10000);
    QVERIFY(!bar->FNewOnly->isChecked());
    QVERIFY(bar->FByDate->isChecked());
    QVERIFY(bar->FHideSetAside->isChecked());
    QCOMPARE(bar->FBlockWordsBox->text(), QString::fromUtf8(u8"ＪＡＶＡ开发，外包"));

    QWebEngineView* view = FForm->SearchBrowser;
    SearchAllSites();
    QTRY_COMPARE_WITH_TIMEOUT(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible),
                              10000);
    QVERIFY(!VisibleCards(view).isEmpty());
    QCOMPARE(CardText(view, "span1_", FSetAside), FSetAsideUrl);
    QVERIFY(!VisibleCards(view).contains(FSetAside));
  }

  // Every input of the search form has a name for a screen reader.
  void formInputsAreNamed() {
    QWebEngineView* view = FForm->SearchBrowser;
    QCOMPARE(
        RunScript(view, "document.getElementById('city').getAttribute('aria-label')").toString(),
        QString::fromUtf8(u8"城市名称"));
    QCOMPARE(RunScript(view, "document.getElementById('zhiWeiGJZ').getAttribute('aria-label')")
                 .toString(),
             QString::fromUtf8(u8"职位关键字"));
    QCOMPARE(
        RunScript(view, "document.getElementById('txt58').getAttribute('aria-label')").toString(),
        QString::fromUtf8(u8"58同城页数"));
    QCOMPARE(RunScript(view,
                       "Array.from(document.querySelectorAll('#sheZhiTbl input'))"
                       ".filter(function (e) { return !e.getAttribute('aria-label'); })"
                       ".length")
                 .toInt(),
             0);
    // City, keyword, and each site's checkbox and page count.
    QCOMPARE(RunScript(view, "document.querySelectorAll('#sheZhiTbl input').length").toInt(),
             static_cast<int>(2 + 2 * kSiteCount));
    QCOMPARE(FForm->ResultsBar->FBlockWordsBox->accessibleName(), QString::fromUtf8(u8"屏蔽词"));
    QCOMPARE(FForm->ResultsBar->FHideSetAside->accessibleName(),
             QString::fromUtf8(u8"隐藏不感兴趣的职位"));
  }

 private:
  void UseStore() {
    FForm->FSession->FJobMarks->Open(FDataHome.Path() + "/Korvanta");
    FForm->ResultsSift->ReadKept();
  }

  // Searches 北京 / java on all five sites, one page each, and waits for its end.
  void SearchAllSites() {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"北京"), QStringLiteral("java"),
             QStringLiteral("xxxxx"), {"1", "1", "1", "1", "1"});
    FForm->StatusLine->ShowStatus("");
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    QTRY_VERIFY_WITH_TIMEOUT(Tally(FForm->StatusLine->text()).size() == 2, 60000);
  }

  TTempDir FDataHome;
  int FFirstCount = 0;
  int FSetAside = 0;
  QString FSetAsideUrl;
};

QTEST_MAIN(TResultsBarTest)
#include "results_bar_test.moc"
