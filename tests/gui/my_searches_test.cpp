// 我的搜索: a search kept from the form is listed with its unseen jobs and
// survives a restart; a click selects it and a double click runs it; it is
// renamed and removed, and the removal is taken back whole; the form
// starts with the last search made; the window opened on a kept search shows
// only its unseen jobs, also when a notice of the watch is clicked long after
// it came and the program started by the click hands the kept search to this
// window over its bus name. The unseen jobs are made by korvanta-cli --watch,
// which finds jobs without showing them (with no session bus to tell, or
// telling a real notification service).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>
#include <algorithm>

#include "GuiTestSupport.h"
#include "NotificationDesk.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UResultsBar.h"
#include "UWindowBusService.h"
#include "UWindowJobMarks.h"
#include "notify/UWindowBusName.h"
#include "search/USites.h"

namespace {

const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

// The search form as the page holds it: city, keyword, then per site in the
// order of Sites() "x" or "." for its checkbox and its page count.
QString FormText(QWebEngineView* view) {
  return RunScript(view, QStringLiteral("(function (checks, texts) {"
                                        "  var t = document.getElementById('city').value + '|' +"
                                        "    document.getElementById('zhiWeiGJZ').value;"
                                        "  checks.forEach(function (c, i) { t += '|' +"
                                        "    (document.getElementById(c).checked ? 'x' : '.') +"
                                        "    document.getElementById(texts[i]).value; });"
                                        "  return t; })(%1, %2)")
                             .arg(SiteInputIds("chk"), SiteInputIds("txt")))
      .toString();
}

// FormText of a form holding city and keyword whose first sites are as
// given ("x1": ticked, one page); every site after them ".1".
QString FormTextOf(const char* cityUtf8, const char* keywordUtf8, QStringList sites) {
  while (sites.size() < static_cast<qsizetype>(kSiteCount)) sites << QStringLiteral(".1");
  return QStringList({QString::fromUtf8(cityUtf8), QString::fromUtf8(keywordUtf8)}).join('|') +
         "|" + sites.join('|');
}

// The list 我的搜索 as "name=unseen", row by row.
QStringList Listed(const TMainWindow& form) {
  QStringList rows;
  QTreeWidget* list = form.MySearches->List;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
  }
  return rows;
}

// The result cards as "ctP_N:new" or "ctP_N:old", and whether each shows
// ("+") or is hidden ("-").
QStringList Cards(QWebEngineView* view) {
  return RunScript(view,
                   "Array.from(document.querySelectorAll('#searchPanel2 .contentPanel'))"
                   ".map(function (c) {"
                   "  var fresh = Array.from(c.querySelectorAll('.jobMark')).some("
                   "    function (m) { return m.textContent === '\u65b0'; });"
                   "  return c.id + (fresh ? ':new' : ':old') +"
                   "    (c.hidden ? '-' : '+'); })")
      .toStringList();
}

}  // namespace

class TMySearchesTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    FServer = std::make_unique<TReplayServer>(std::vector<std::string>{RecordedSitesDir()});
    Restart("");
    QVERIFY(FForm);
  }
  void cleanupTestCase() { CloseWindow(); }

  // Kept from the form under its default name, found by the watch, listed
  // with its unseen jobs after a restart, with the form holding the last
  // search made (the window's, after the watch's).
  void keptSearchSurvivesRestartAndFormStartsWithLastSearch() {
    QCOMPARE(FormText(FForm->SearchBrowser), FormTextOf("", "", {}));
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"上海"), QString::fromUtf8(u8"销售"),
             "...x.", {"1", "1", "1", "1", "1"});
    QTest::mouseClick(FForm->MySearches->KeepButton, Qt::LeftButton);
    const QString name = QString::fromUtf8(u8"上海 · 销售");
    QTRY_COMPARE_WITH_TIMEOUT(Listed(*FForm), QStringList{name + "=0"}, 10000);
    QCOMPARE(FForm->StatusLine->text(), QString::fromUtf8(u8"已收藏此搜索：") + name);
    QVERIFY(!ShownRed(*FForm->StatusLine));

    const TProcessResult watch = Watch();
    QVERIFY2(watch.FStatus == 0, watch.FStderr.c_str());
    Search(u8"北京", "java", "x....");

    Restart("");
    QVERIFY(FForm);
    QTRY_COMPARE_WITH_TIMEOUT(FormText(FForm->SearchBrowser), FormTextOf(u8"北京", "java", {"x1"}),
                              10000);
    QTRY_COMPARE(Listed(*FForm).size(), 1);
    FUnseen = Listed(*FForm).front().section('=', 1).toInt();
    QVERIFY(FUnseen > 0);
    QCOMPARE(Listed(*FForm).front(), name + "=" + QString::number(FUnseen));
  }

  // A click only selects the kept search; a double click fills the form with
  // it and runs it: its unseen jobs are the new ones, and none is unseen
  // after it.
  void clickSelectsAndDoubleClickRuns() {
    QTreeWidget* list = FForm->MySearches->List;
    QTRY_COMPARE(list->topLevelItemCount(), 1);
    const QString before = FormText(FForm->SearchBrowser);
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    // A run would have filled the form by a script that runs before this read.
    QCOMPARE(FormText(FForm->SearchBrowser), before);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")),
                             60000);
    QVERIFY2(
        FForm->StatusLine->text().endsWith(QString::fromUtf8(u8"中有%1个新职位。").arg(FUnseen)),
        qPrintable(FForm->StatusLine->text()));
    QCOMPARE(FormText(FForm->SearchBrowser),
             FormTextOf(u8"上海", u8"销售", {".1", ".1", ".1", "x1"}));
    QTRY_COMPARE_WITH_TIMEOUT(Listed(*FForm), QStringList{QString::fromUtf8(u8"上海 · 销售=0")},
                              10000);
  }

  // Renamed in place (an empty name and a taken one are refused), then removed.
  void renameAndRemove() {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"北京"), "java", "x....",
             {"1", "1", "1", "1", "1"});
    QTest::mouseClick(FForm->MySearches->KeepButton, Qt::LeftButton);
    const QString shanghai = QString::fromUtf8(u8"上海 · 销售");
    const QString beijing = QString::fromUtf8(u8"北京 · java");
    QTRY_COMPARE_WITH_TIMEOUT(Listed(*FForm).size(), 2, 10000);

    const struct {
      const char* typed;
      QStringList names;  // the list after it
      const char* status;
      bool red;  // a refusal is shown red, a rename done is not
    } kRenames[] = {
        {"  ", {beijing, shanghai}, u8"名称不能为空，未重命名。", true},
        {u8"北京 · java", {beijing, shanghai}, u8"我的搜索中已有“北京 · java”，未重命名。", true},
        {u8"每日<销售>",
         {beijing, QString::fromUtf8(u8"每日<销售>")},
         u8"已将“上海 · 销售”改名为“每日<销售>”。",
         false},
    };
    for (const auto& rename : kRenames) {
      QTreeWidget* list = FForm->MySearches->List;
      const auto rows = list->findItems(shanghai, Qt::MatchExactly);
      QCOMPARE(rows.size(), 1);
      list->setCurrentItem(rows.front());
      QTest::mouseClick(FForm->MySearches->RenameButton, Qt::LeftButton);
      QLineEdit* editor = list->viewport()->findChild<QLineEdit*>();
      QVERIFY(editor);
      editor->setText(QString::fromUtf8(rename.typed));
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(), QString::fromUtf8(rename.status), 10000);
      QCOMPARE(ShownRed(*FForm->StatusLine), rename.red);
      QStringList names;
      for (const QString& row : Listed(*FForm)) names << row.section('=', 0, 0);
      names.sort();
      QStringList expected = rename.names;
      expected.sort();
      QCOMPARE(names, expected);
    }

    FForm->MySearches->List->setCurrentItem(
        FForm->MySearches->List->findItems(beijing, Qt::MatchExactly).value(0));
    QTest::mouseClick(FForm->MySearches->RemoveButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Listed(*FForm).size(), 1, 10000);
    QCOMPARE(Listed(*FForm).front().section('=', 0, 0), QString::fromUtf8(u8"每日<销售>"));
    QCOMPARE(FForm->StatusLine->text(), QString::fromUtf8(u8"已从我的搜索中删除：") + beijing);
    QVERIFY(!ShownRed(*FForm->StatusLine));
  }

  // 删除 is taken back by 撤销, or by Ctrl+Z: the kept search comes back
  // whole, with its sites' pages and its last run.
  void removalIsUndone() {
    const QString daily = QString::fromUtf8(u8"每日<销售>");
    const std::string kept = Cli({"--kept", "--format", "json"}).FStdout;
    QVERIFY2(kept.find("\"last_run\": \"") != std::string::npos, kept.c_str());
    for (const bool byKey : {false, true}) {
      QTreeWidget* list = FForm->MySearches->List;
      QTRY_COMPARE_WITH_TIMEOUT(list->findItems(daily, Qt::MatchExactly).size(), 1, 10000);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->findItems(daily, Qt::MatchExactly)[0]).center());
      QTest::mouseClick(FForm->MySearches->RemoveButton, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(Listed(*FForm).isEmpty(), 10000);
      QVERIFY(FForm->MySearches->UndoBar->isVisible());
      QCOMPARE(FForm->MySearches->UndoText->text(), QString::fromUtf8(u8"已删除“%1”").arg(daily));
      if (byKey) {
        // Keys reach a shortcut of the window the user works in.
        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
      } else {
        QTest::mouseClick(FForm->MySearches->UndoButton, Qt::LeftButton);
      }
      QTRY_COMPARE_WITH_TIMEOUT(FForm->StatusLine->text(),
                                QString::fromUtf8(u8"已恢复删除的搜索：") + daily, 10000);
      QVERIFY(!ShownRed(*FForm->StatusLine));
      QCOMPARE(Listed(*FForm).size(), 1);
      QVERIFY(!FForm->MySearches->UndoBar->isVisible());
      QCOMPARE(Cli({"--kept", "--format", "json"}).FStdout, kept);
    }
  }

  // Opened on a kept search whose 51job jobs were shown before and whose
  // ChinaHR jobs only the watch found: it runs with the results bar's
  // 只看新职位 ticked, so only the cards marked 新 show, every card keeping
  // its number and id, and the bar counts them. The next search shows all.
  void openedOnKeptSearchShowsOnlyUnseenJobs() {
    Search(u8"广州", "java", "x....");
    const TProcessResult keep = Cli(
        {"--keep", "", "--city", "广州", "--keyword", "java", "--51job", "1", "--chinahr", "1"});
    QVERIFY2(keep.FStatus == 0, keep.FStderr.c_str());
    const TProcessResult watch = Watch();
    QVERIFY2(watch.FStatus == 0, watch.FStderr.c_str());

    Restart(u8"广州 · java");
    QVERIFY(FForm);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")),
                             60000);
    QCOMPARE(FormText(FForm->SearchBrowser), FormTextOf(u8"广州", "java", {"x1", "x1"}));
    QStringList cards;
    QTRY_VERIFY_WITH_TIMEOUT((cards = Cards(FForm->SearchBrowser)).filter(":new").size() > 0,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT((cards = Cards(FForm->SearchBrowser)).filter(":new-").isEmpty() &&
                                 cards.filter(":old+").isEmpty(),
                             10000);
    QVERIFY(!cards.filter(":old-").isEmpty());
    for (int i = 0; i < cards.size(); ++i)
      QVERIFY(cards[i].startsWith(QStringLiteral("ctP_%1:").arg(i + 1)));
    QVERIFY(FForm->ResultsBar->FNewOnly->isChecked());
    QCOMPARE(FForm->ResultsBar->FCount->text(), QString::fromUtf8(u8"显示 %1 / %2 个职位")
                                                    .arg(cards.filter(":new+").size())
                                                    .arg(cards.size()));

    Search(u8"广州", "java", "x....");
    QTRY_VERIFY_WITH_TIMEOUT(!Cards(FForm->SearchBrowser).isEmpty(), 10000);
    QVERIFY(Cards(FForm->SearchBrowser).filter("-").isEmpty());
    QVERIFY(!FForm->ResultsBar->FNewOnly->isChecked());
  }

  // The watch's notice outlives the notification service's own timeout; its
  // click then starts the program on the kept search (named like a Qt
  // option), which finds this window owning the bus name, hands the name
  // over and ends; this window runs that kept search showing its unseen jobs.
  void lateNoticeClickOpensKeptSearchInTheOpenWindow() {
    TNotificationDesk desk;
    TSessionBusAddress address(desk.BusAddress());
    TWindowBusName busName;
    std::string error;
    QVERIFY2(busName.Claim("", error) == TWindowBusName::TClaim::Owned, error.c_str());
    const auto service = std::make_unique<TWindowBusService>(busName, *FForm);
    const TProcessResult keep =
        Cli({"--keep", "-reverse", "--city", "北京", "--keyword", "C++", "--58", "1"});
    QVERIFY2(keep.FStatus == 0, keep.FStderr.c_str());
    const std::string window = KORVANTA_WINDOW_BIN;
    const TProcessResult watch =
        Cli({"--watch"}, {"DBUS_SESSION_BUS_ADDRESS=" + desk.BusAddress(),
                          "PATH=" + window.substr(0, window.rfind('/')) + ":/usr/bin:/bin"});
    QVERIFY2(watch.FStatus == 0, watch.FStderr.c_str());
    QVERIFY(watch.FStderr.find("-reverse: ") != std::string::npos);
    QVERIFY(desk.WaitDisplayed(1));
    // Nothing but time shows that the notice outlives the service's timeout.
    QTest::qWait(static_cast<int>(
        std::chrono::milliseconds(2 * TNotificationDesk::kServiceTimeout).count()));
    QCOMPARE(desk.Displayed(), 1);

    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    desk.ClickTop();
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(shown.begin(), shown.end(),
                    [](const QList<QVariant>& told) {
                      return told[0].toString().startsWith(QString::fromUtf8(u8"搜索完成"));
                    }),
        60000);
    QVERIFY(FormText(FForm->SearchBrowser).startsWith(QString::fromUtf8(u8"北京|C++|")));
    QVERIFY(FForm->ResultsBar->FNewOnly->isChecked());
    QVERIFY(FForm->isActiveWindow());
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
  }

 private:
  // Closes the window and opens it again on the same store, opening the kept
  // search named open (GBK) when one is named.
  void Restart(const std::string& open) {
    FForm.reset();
    FForm = OpenWindow(*FServer);
    if (!FForm) return;
    FForm->FSession->FJobMarks->Open(FDataHome.Path() + "/Korvanta");
    FForm->MySearches->Start(open);
  }

  // Searches city and keyword on the ticked sites and waits until this
  // search, not an earlier one, has told that it is done.
  void Search(const char* city, const char* keyword, const char* ticked) {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(city), QString::fromUtf8(keyword),
             QString::fromUtf8(ticked), {"1", "1", "1", "1", "1"});
    QSignalSpy shown(FForm.get(), &TMainWindow::StatusShown);
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(shown.begin(), shown.end(),
                    [](const QList<QVariant>& told) {
                      return told[0].toString().startsWith(QString::fromUtf8(u8"搜索完成"));
                    }),
        60000);
  }

  // Runs korvanta-cli on this test's store, with no session bus unless env
  // names one.
  TProcessResult Cli(std::vector<std::string> arguments, const std::vector<std::string>& env = {}) {
    arguments.insert(arguments.begin(), KORVANTA_CLI_BIN);
    std::vector<std::string> environment = {
        "http_proxy=" + FServer->ProxyUrl(), "no_proxy", "NO_PROXY",
        "XDG_DATA_HOME=" + FDataHome.Path(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + FDataHome.Path() + "/no-bus"};
    environment.insert(environment.end(), env.begin(), env.end());
    return RunProcess(arguments, environment, 120);
  }
  // Finds the kept searches' jobs without showing them.
  TProcessResult Watch() { return Cli({"--watch", "--force"}); }

  TTempDir FDataHome;
  int FUnseen = 0;
};

QTEST_MAIN(TMySearchesTest)
#include "my_searches_test.moc"
