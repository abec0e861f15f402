// The search tab on the recorded sites, used as a job seeker would: Enter in
// the form searches; the results bar shows only the new cards, each job once,
// without blocked words, newest first, without the jobs set aside, with its
// count, and is the same after a restart; the card commands act on the cards
// it shows; a card marked 不感兴趣 goes at once while the bar hides such jobs,
// and stays hidden in the next search; closing the quick view leaves the page
// where it was; Ctrl+F finds in the page and Escape closes what is open;
// every input and card command has a name.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <utility>

#include "GuiTestSupport.h"
#include "Process.h"
#include "TestFiles.h"
#include "UFindBar.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "USearchProgress.h"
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

// The number of the card shown on top of the result panel; 0 when none shows.
int TopCard(QWebEngineView* view) {
  const QList<int> shown = VisibleCards(view);
  return shown.isEmpty() ? 0 : shown.first();
}

// Types text into widget as an input method commits it, the way Chinese is
// typed.
void TypeText(QWidget* widget, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(widget, &commit);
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
    SetWords({u8"ＪＡＶＡ开发", u8"外包"});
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
      std::vector<const char*> FWords;
    };
    const TBarState kSteps[] = {
        {false, false, false, {}}, {true, false, true, {}},
        {false, false, true, {}},  {true, true, false, {u8"外包"}},
        {false, false, false, {}}, {false, true, true, {u8"ＪＡＶＡ开发", u8"外包"}},
    };
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    const std::vector<std::string> wordsBefore = bar->BlockWords();
    QVERIFY(bar->FOncePerJob->isChecked() && bar->FByDate->isChecked());
    for (const TBarState& step : kSteps) {
      QSignalSpy applied(FForm->ResultsSift, &TResultsSift::Applied);
      for (auto [box, wanted] :
           {std::pair{bar->FNewOnly, step.FNewOnly}, std::pair{bar->FOncePerJob, step.FOncePerJob},
            std::pair{bar->FByDate, step.FByDate}}) {
        if (box->isChecked() != wanted) box->click();
      }
      if (bar->BlockWords() != std::vector<std::string>(step.FWords.begin(), step.FWords.end())) {
        SetWords(step.FWords);
      }
      QVERIFY(applied.wait());
      // The page's scripts run in order: the answer is in before this reads.
      QCOMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    }
    QCOMPARE(bar->BlockWords(), wordsBefore);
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
    QCOMPARE(bar->BlockWords(), (std::vector<std::string>{u8"ＪＡＶＡ开发", u8"外包"}));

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
    QCOMPARE(FForm->ResultsBar->FBlockWordBox->accessibleName(), QString::fromUtf8(u8"屏蔽词"));
    QCOMPARE(FForm->ResultsBar->FBlockWordList->accessibleName(),
             QString::fromUtf8(u8"屏蔽词列表"));
    QCOMPARE(FForm->ResultsBar->FHideSetAside->accessibleName(),
             QString::fromUtf8(u8"隐藏不感兴趣的职位"));
  }

  // The block list is the store's: a word another program adds meanwhile
  // stays when the window adds or removes one, a word holding a comma stays
  // whole, and of 10 000 words only the one removed goes.
  void blockListFollowsTheStore() {
    TResultsBar* bar = FForm->ResultsBar;
    std::vector<std::string> kept = KeptWords();
    QCOMPARE(kept, bar->BlockWords());
    QCOMPARE(Cli({"--block", u8"销售,代理"}).FStatus, 0);
    AddWord(u8"培训");
    kept.push_back(u8"销售,代理");
    kept.push_back(u8"培训");
    QTRY_COMPARE(bar->BlockWords(), kept);
    QCOMPARE(KeptWords(), kept);

    std::vector<std::string> many;
    for (int i = 0; i < 10000; ++i) {
      many.push_back("--block");
      many.push_back(u8"屏蔽" + std::to_string(10000 + i));
    }
    QCOMPARE(Cli(many).FStatus, 0);
    RemoveWord(u8"培训");
    kept.pop_back();
    for (std::size_t i = 1; i < many.size(); i += 2) kept.push_back(many[i]);
    QTRY_COMPARE_WITH_TIMEOUT(bar->BlockWords(), kept, 20000);
    RemoveWord(u8"屏蔽15000");
    kept.erase(std::find(kept.begin(), kept.end(), u8"屏蔽15000"));
    QTRY_COMPARE_WITH_TIMEOUT(KeptWords(), kept, 20000);
    QCOMPARE(bar->BlockWords(), kept);

    // Back to the two words the tests after this expect.
    bar->FBlockWordList->selectAll();
    bar->FBlockWordList->item(0)->setSelected(false);
    bar->FBlockWordList->item(1)->setSelected(false);
    QTest::mouseClick(bar->FRemoveWords, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(KeptWords(), (std::vector<std::string>{u8"ＪＡＶＡ开发", u8"外包"}),
                              20000);
  }

  // A word typed and not yet added hides its cards once typing pauses, and
  // is not kept; erased, its cards come back.
  void typedWordAppliesAfterAPause() {
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    const QList<int> before = VisibleCards(view);
    const QString word = CardText(view, "span2_", before.first())
                             .mid(CardText(view, "span2_", before.first())
                                      .indexOf(QString::fromUtf8(u8"公司名称：")) +
                                  5);
    QVERIFY(!word.isEmpty());
    QSignalSpy applied(FForm->ResultsSift, &TResultsSift::Applied);
    bar->FBlockWordBox->setFocus();
    TypeText(bar->FBlockWordBox, word);
    QVERIFY(applied.wait());
    QTRY_COMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    QVERIFY(!VisibleCards(view).contains(before.first()));
    QCOMPARE(KeptWords(), bar->BlockWords());
    bar->FBlockWordBox->selectAll();
    QTest::keyClick(bar->FBlockWordBox, Qt::Key_Backspace);
    QTRY_COMPARE(VisibleCards(view), before);
  }

  // A switch turned by its accessible action or by the keyboard sifts the
  // cards exactly as a click does.
  void switchesApplyWithoutAClick() {
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    QAccessibleInterface* newOnly = QAccessible::queryAccessibleInterface(bar->FNewOnly);
    QVERIFY(newOnly && newOnly->actionInterface());
    const std::pair<const char*, std::function<void()>> kWays[] = {
        {"accessible action",
         [&] { newOnly->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); }},
        {"space key",
         [&] {
           bar->FNewOnly->setFocus();
           QTest::keyClick(bar->FNewOnly, Qt::Key_Space);
         }},
    };
    for (const auto& [way, turn] : kWays) {
      const QList<int> before = VisibleCards(view);
      QVERIFY2(!bar->FNewOnly->isChecked(), way);
      QSignalSpy applied(FForm->ResultsSift, &TResultsSift::Applied);
      turn();
      QVERIFY2(bar->FNewOnly->isChecked(), way);
      QVERIFY2(applied.wait(), way);
      // Every card here was shown by an earlier search: none is new.
      QTRY_COMPARE(VisibleCards(view), QList<int>());
      QCOMPARE(bar->FCount->text(),
               QString::fromUtf8(u8"显示 0 / %1 个职位").arg(FForm->ResultsSift->Shown().FTotal));
      turn();
      QVERIFY2(!bar->FNewOnly->isChecked(), way);
      QTRY_COMPARE(VisibleCards(view), before);
    }
  }

  // A screen reader reads the status line and the count by their text; the
  // line is red only when something failed.
  void statusAndCountAreReadByTheirText() {
    TStatusLine* status = FForm->StatusLine;
    QVERIFY(Tally(status->text()).size() == 2);
    QVERIFY(!ShownRed(*status));
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(FForm->ResultsBar->FCount);
    QCOMPARE(count->text(QAccessible::Name), FForm->ResultsBar->FCount->text());

    // A search with no site ticked is refused.
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"北京"), QStringLiteral("java"),
             QStringLiteral("....."), {"1", "1", "1", "1", "1"});
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    QTRY_VERIFY(Tally(status->text()).isEmpty() && !status->text().isEmpty());
    QVERIFY(ShownRed(*status));
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(line->text(QAccessible::Name), status->text());
    QCOMPARE(line->text(QAccessible::Description), QString::fromUtf8(u8"状态栏"));
  }

  // With 按日期排序, 每个职位只显示一次 and 隐藏不感兴趣的职位 on and the sites
  // answering slowly, the card on top never changes while the search adds
  // cards, and no card shown goes when the store's marks come: the later
  // cards wait behind a line until it is clicked. A bar shows the pages read
  // of the pages asked.
  void slowSortedSearchKeepsItsPlace() {
    TReplayServer slow({RecordedSitesDir()}, {"--latency", "400"});
    QVERIFY(UseProxy(slow));
    QWebEngineView* view = FForm->SearchBrowser;
    TResultsBar* bar = FForm->ResultsBar;
    TSearchProgress* progress = FForm->SearchProgress;
    QVERIFY(bar->FByDate->isChecked() && bar->FOncePerJob->isChecked() &&
            bar->FHideSetAside->isChecked());
    // Every answer handed to the page: a card once shown stays, whatever the
    // store says of it later.
    QList<int> everShown, vanished;
    const QMetaObject::Connection watch =
        connect(FForm->ResultsSift, &TResultsSift::Applied, this, [&] {
          const QList<int> now = Numbers(FForm->ResultsSift->Shown().FVisible);
          for (const int no : everShown) {
            if (!now.contains(no) && !vanished.contains(no)) vanished << no;
          }
          for (const int no : now) {
            if (!everShown.contains(no)) everShown << no;
          }
        });
    FillForm(view, QString::fromUtf8(u8"北京"), QStringLiteral("java"), QStringLiteral("xxxxx"),
             {"1", "1", "1", "1", "1"});
    FForm->StatusLine->ShowStatus("", TStatusKind::Info);
    QVERIFY(ClickElement(view, kSearchLink));
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->maximum(), 5);
    QList<int> tops, pagesRead;
    QElapsedTimer clock;
    clock.start();
    while (Tally(FForm->StatusLine->text()).size() != 2 && clock.elapsed() < 60000) {
      const int top = TopCard(view);
      if (top != 0 && (tops.isEmpty() || tops.last() != top)) tops << top;
      if (progress->isVisible() && (pagesRead.isEmpty() || pagesRead.last() != progress->value()))
        pagesRead << progress->value();
      QTest::qWait(25);
    }
    QCOMPARE(Tally(FForm->StatusLine->text()).size(), 2);
    disconnect(watch);
    QCOMPARE(tops.size(), 1);
    QCOMPARE(vanished, QList<int>());
    // The job set aside earlier came again and never showed, nor its copies.
    const std::vector<TCard>& cards = FForm->ResultsSift->Cards();
    const auto setAside = std::find_if(cards.begin(), cards.end(), [this](const TCard& card) {
      return QString::fromStdString(card.FUrl) == FSetAsideUrl;
    });
    QVERIFY(setAside != cards.end());
    QVERIFY(!everShown.contains(setAside->FNo));
    QVERIFY(!progress->isVisible());
    QVERIFY(std::is_sorted(pagesRead.begin(), pagesRead.end()));
    QVERIFY(pagesRead.last() > 0 && pagesRead.last() <= 5);

    // The cards that came later wait behind the line; a click shows them in order.
    QVERIFY(bar->FHeldCards->isVisible());
    const int held = bar->FHeldCards->text().section(QString::fromUtf8(u8"个"), 0, 0).toInt();
    QVERIFY(held > 0);
    QCOMPARE(bar->FHeldCards->text(), QString::fromUtf8(u8"%1个新职位已到，点击显示").arg(held));
    const int shown = VisibleCards(view).size();
    QTest::mouseClick(bar->FHeldCards, Qt::LeftButton);
    QTRY_COMPARE(VisibleCards(view).size(), shown + held);
    QCOMPARE(VisibleCards(view), Numbers(FForm->ResultsSift->Shown().FVisible));
    QVERIFY(!bar->FHeldCards->isVisible());
    QVERIFY(UseProxy(*FServer));
  }

 private:
  // Leaves the block list holding words (UTF-8), as the user does it: the
  // listed words selected and removed, then each word typed and Enter pressed.
  void SetWords(const std::vector<const char*>& words) {
    TResultsBar* bar = FForm->ResultsBar;
    bar->FBlockWordList->selectAll();
    if (bar->FBlockWordList->count() > 0) QTest::mouseClick(bar->FRemoveWords, Qt::LeftButton);
    for (const char* word : words) {
      bar->FBlockWordBox->setFocus();
      TypeText(bar->FBlockWordBox, QString::fromUtf8(word));
      QTest::keyClick(bar->FBlockWordBox, Qt::Key_Return);
    }
  }

  // Types word in the word box and presses Enter.
  void AddWord(const char* word) {
    FForm->ResultsBar->FBlockWordBox->setFocus();
    TypeText(FForm->ResultsBar->FBlockWordBox, QString::fromUtf8(word));
    QTest::keyClick(FForm->ResultsBar->FBlockWordBox, Qt::Key_Return);
  }

  // Selects word alone in the block list and presses Delete there.
  void RemoveWord(const char* word) {
    QListWidget* list = FForm->ResultsBar->FBlockWordList;
    const QList<QListWidgetItem*> found =
        list->findItems(QString::fromUtf8(word), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setFocus();
    list->clearSelection();
    found.first()->setSelected(true);
    QTest::keyClick(list, Qt::Key_Delete);
  }

  // Runs korvanta-cli on the window's store.
  TProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, {"XDG_DATA_HOME=" + FDataHome.Path(), "LANG=C"});
  }

  // Returns the block words kept in the store, as korvanta-cli lists them.
  std::vector<std::string> KeptWords() {
    std::vector<std::string> words;
    std::string listed = Cli({"--blocked"}).FStdout;
    for (std::size_t start = 0, end; (end = listed.find('\n', start)) != std::string::npos;
         start = end + 1) {
      words.push_back(listed.substr(start, end - start));
    }
    return words;
  }

  void UseStore() {
    FForm->FSession->FJobMarks->Open(FDataHome.Path() + "/Korvanta");
    FForm->ResultsSift->ReadKept();
  }

  // Searches 北京 / java on all five sites, one page each, and waits for its end.
  void SearchAllSites() {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"北京"), QStringLiteral("java"),
             QStringLiteral("xxxxx"), {"1", "1", "1", "1", "1"});
    FForm->StatusLine->ShowStatus("", TStatusKind::Info);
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
