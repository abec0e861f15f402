// Job statuses in the real window with its jobs store open: 保存 makes a job
// 已保存 and marks its card at once (a second 保存 adds nothing), a status set
// in the tab 跟踪 shows on the job's cards (and its copy's on another site) in
// the next search, 不感兴趣 from a card, a status set in one step from the
// right-click menu of a card and of a row, and the tab's CSV export with its
// cells safe for a spreadsheet.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QWebEngineView>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "SearchDoubles.h"
#include "StoreLock.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UTrackerTab.h"
#include "UWindowJobMarks.h"
#include "UWindowTracker.h"
#include "actions/USavedList.h"
#include "search/UJobSearch.h"
#include "store/UJobText.h"
#include "store/UJobsStore.h"

namespace {

const QString kSearchLink =
    QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")");

// Returns the marks of card no, in document order.
QStringList CardMarks(QWebEngineView* view, std::int32_t no) {
  return RunScript(view, QStringLiteral("Array.from(document.querySelectorAll('#ctP_%1 .jobMark'))"
                                        ".map(function (e) { return e.textContent; })")
                             .arg(no))
      .toStringList();
}

TSearchRequest Request() {
  TSearchRequest request;
  request.FCity = u8"北京";
  request.FKeyword = "java";
  request.FPages[SiteNo("51job")] = request.FPages[SiteNo("chinahr")] =
      request.FPages[SiteNo("zhaopin")] = 1;
  request.FPages[SiteNo("58")] = request.FPages[SiteNo("ganji")] = 1;
  return request;
}

// Today's month and day as a card's status mark shows them.
QString Today() {
  return QString::fromStdString(LocalTimeNow().substr(5, 5));
}

// The status menu open now, once it is; null after 10 seconds.
QMenu* OpenStatusMenu() {
  QMenu* menu = nullptr;
  (void)QTest::qWaitFor(
      [&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->objectName() == QStringLiteral("statusMenu");
      },
      10000);
  return menu;
}

// The entries of menu, in order.
QStringList Entries(QMenu* menu) {
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text();
  return entries;
}

// Clicks the entry textUtf8 of menu with the mouse.
void Choose(QMenu* menu, const char* textUtf8) {
  for (QAction* action : menu->actions()) {
    if (action->text() != QString::fromUtf8(textUtf8)) continue;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return;
  }
  QFAIL(textUtf8);
}

const QStringList kStatuses = {QString::fromUtf8(u8"已保存"), QString::fromUtf8(u8"已投递"),
                               QString::fromUtf8(u8"面试"),   QString::fromUtf8(u8"录用"),
                               QString::fromUtf8(u8"不合适"), QString::fromUtf8(u8"不感兴趣")};

// The status marks of card no, leaving out its others (新, 同 ...).
QStringList StatusMarks(QWebEngineView* view, std::int32_t no) {
  QStringList marks;
  for (const QString& mark : CardMarks(view, no)) {
    if (kStatuses.contains(mark.section(' ', 0, 0))) marks << mark;
  }
  return marks;
}

}  // namespace

class TTrackerTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    OpenWindowOn({RecordedSitesDir()});
    QVERIFY(FForm);
    FForm->FSession->FJobMarks->Open(FDataHome.Path() + "/Korvanta");
    TRecordingHost expected(Request());
    TJobSearch(expected).Execute();
    FCards = expected.FCards;
    // A job two sites show: the earlier card is the one acted on.
    for (const TCard& later : FCards) {
      for (const TCard& earlier : FCards) {
        if (FShared == 0 && earlier.FNo < later.FNo && earlier.FSite != later.FSite &&
            JobValuesOf(earlier).FCompany == JobValuesOf(later).FCompany &&
            JobValuesOf(earlier).FTitle == JobValuesOf(later).FTitle) {
          FShared = earlier.FNo;
          FCopy = later.FNo;
        }
      }
    }
    QVERIFY2(FShared != 0, "the recorded sites share some jobs");
    FAlone = FShared == 1 ? 2 : 1;
    FTab = FForm->FTracker->Tab();
    QVERIFY(FTab);
  }
  void cleanupTestCase() { CloseWindow(); }

  // 保存 keeps its saved list exactly, marks its card 已保存 at once and makes
  // the job 已保存 in the tab; a second 保存 of the job adds nothing and says
  // why.
  void saveMakesTheJobSaved() {
    Search();
    QVERIFY(ClickCardLink(*FForm, "a3_", FShared));
    const std::string block = korvanta::ToCrLf(korvanta::SaveBlock(FCards[FShared - 1]));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->SavedTab->SavedList(), block, 10000);
    const QStringList saved = {QString::fromUtf8(u8"已保存 ") + Today()};
    QTRY_COMPARE_WITH_TIMEOUT(StatusMarks(FForm->SearchBrowser, FShared), saved, 10000);

    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
    QVERIFY(ClickCardLink(*FForm, "a3_", FShared));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->StatusLine->text().startsWith(
                                 QString::fromUtf8(u8"这个职位已在保存列表中，没有再次加入")),
                             10000);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SavedTab);
    QCOMPARE(FForm->SavedTab->SavedList(), block);
    QCOMPARE(StatusMarks(FForm->SearchBrowser, FShared), saved);
    FForm->Tabs->setCurrentWidget(FTab);
    QTRY_COMPARE_WITH_TIMEOUT(FTab->Model()->rowCount(), 1, 10000);
    QCOMPARE(Cell(0, TTrackedJobsModel::Status), QString::fromUtf8(u8"已保存"));
    QCOMPARE(Cell(0, TTrackedJobsModel::Title),
             QString::fromStdString(JobValuesOf(FCards[FShared - 1]).FTitle));
    QCOMPARE(Cell(0, TTrackedJobsModel::Changed),
             QString::fromStdString(LocalTimeNow().substr(0, 10)));
  }

  // 已投递 and a note set in the tab's cells reach the store, and the next
  // search's cards of the job and of its copy on another site carry it.
  void appliedInTheTabShowsOnTheCardsOfTheNextSearch() {
    QTableView* view = FTab->View();
    const QModelIndex status = view->model()->index(0, TTrackedJobsModel::Status);
    view->setCurrentIndex(status);
    view->edit(status);
    auto* statuses = view->viewport()->findChild<QComboBox*>();
    QVERIFY(statuses);
    statuses->setCurrentText(QString::fromUtf8(u8"已投递"));
    Commit(status, statuses);
    QTRY_VERIFY_WITH_TIMEOUT(Tracked().find("已投递") != std::string::npos, 10000);
    const QModelIndex note = view->model()->index(0, TTrackedJobsModel::Note);
    view->setCurrentIndex(note);
    view->edit(note);
    auto* noteEditor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(noteEditor);
    noteEditor->setText(QStringLiteral("=HYPERLINK(\"x\")"));
    Commit(note, noteEditor);
    QCOMPARE(Cell(0, TTrackedJobsModel::Status), QString::fromUtf8(u8"已投递"));

    // What korvanta-cli reads of the store: the window wrote it there.
    QTRY_VERIFY_WITH_TIMEOUT(Tracked().find("HYPERLINK") != std::string::npos, 10000);
    const TJson jobs = TJson::Parse(Tracked());
    QCOMPARE(jobs.Items().size(), std::size_t(1));
    QCOMPARE(jobs.Items()[0]["note"].AsString(), std::string("=HYPERLINK(\"x\")"));

    Search();
    const QString applied = QString::fromUtf8(u8"已投递 ") + Today();
    QTRY_VERIFY_WITH_TIMEOUT(CardMarks(FForm->SearchBrowser, FShared).contains(applied), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(CardMarks(FForm->SearchBrowser, FCopy).contains(applied), 10000);
    QVERIFY(!CardMarks(FForm->SearchBrowser, FAlone).contains(applied));
  }

  // 不感兴趣 on a card: the card says so at once, the tab lists the job.
  void notInterestedFromTheCard() {
    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
    QVERIFY(ClickCardLink(*FForm, "a4_", FAlone));
    const QString dismissed = QString::fromUtf8(u8"不感兴趣 ") + Today();
    QTRY_VERIFY_WITH_TIMEOUT(CardMarks(FForm->SearchBrowser, FAlone).contains(dismissed), 10000);
    // The search page stays where it was: the command opens no other tab.
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SearchTab);
    FForm->Tabs->setCurrentWidget(FTab);
    QTRY_COMPARE_WITH_TIMEOUT(FTab->Model()->rowCount(), 2, 10000);
    QCOMPARE(Cell(0, TTrackedJobsModel::Status), QString::fromUtf8(u8"不感兴趣"));
    QCOMPARE(Cell(0, TTrackedJobsModel::Title),
             QString::fromStdString(JobValuesOf(FCards[FAlone - 1]).FTitle));
  }

  // A double click on a row opens its job in the browser tab.
  void doubleClickOpensTheJob() {
    FForm->Tabs->setCurrentWidget(FTab);
    QTableView* view = FTab->View();
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 2, 10000);
    const QModelIndex title = view->model()->index(1, TTrackedJobsModel::Title);
    const QPoint at = view->visualRect(title).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->BrowserTab);
    QCOMPARE(FForm->BrowserTab->AddressBar->text(),
             QString::fromStdString(FCards[FShared - 1].FUrl));
  }

  // 导出 writes the rows shown, filtered and in their order, with cells a
  // spreadsheet shows as text.
  void exportWritesTheRowsShownAsCsv() {
    TTempDir folder;
    const std::string file = folder.Path() + "/tracked.csv";
    FTab->FChooseFile = [&file] { return QString::fromStdString(file); };
    auto* exportButton = FTab->findChild<QPushButton*>();
    QVERIFY(exportButton);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    const std::string all = ReadFileBytes(file);
    QCOMPARE(all.substr(0, 3), std::string("\xEF\xBB\xBF"));
    QCOMPARE(all.substr(3, all.find("\r\n") - 3),
             std::string("网站,职位,公司,状态,更新日期,备注,网址"));
    QCOMPARE(std::count(all.begin(), all.end(), '\n'), 3L);
    const std::string url = FCards[FShared - 1].FUrl;
    QVERIFY2(all.find(",已投递," + LocalTimeNow().substr(0, 10) + ",\"'=HYPERLINK(\"\"x\"\")\"," +
                      url + "\r\n") != std::string::npos,
             all.c_str());
    QVERIFY(FTab->Told().contains(QString::fromStdString(file)));

    FTab->ShowOnly(TJobStatusKind::NotInterested);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    const std::string dismissed = ReadFileBytes(file);
    QCOMPARE(std::count(dismissed.begin(), dismissed.end(), '\n'), 2L);
    QVERIFY(dismissed.find(",不感兴趣,") != std::string::npos);
    FTab->ShowOnly(std::nullopt);

    // A file that cannot be written is told under the table.
    FTab->FChooseFile = [&folder] {
      return QString::fromStdString(folder.Path() + "/no/such.csv");
    };
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QVERIFY2(FTab->Told().startsWith(QString::fromUtf8(u8"未能导出到")), qPrintable(FTab->Told()));
  }

  // A right click on a card offers every status; the one chosen takes the
  // place of the card's status mark and reaches the tab.
  void rightClickOnACardSetsItsStatus() {
    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
    const std::int32_t card = Untouched();
    QVERIFY(ClickElement(FForm->SearchBrowser,
                         QStringLiteral("document.getElementById('span3_%1')").arg(card),
                         Qt::RightButton));
    QMenu* menu = OpenStatusMenu();
    QVERIFY(menu);
    QCOMPARE(Entries(menu), kStatuses);
    Choose(menu, u8"面试");
    const QStringList interview = {QString::fromUtf8(u8"面试 ") + Today()};
    QTRY_COMPARE_WITH_TIMEOUT(StatusMarks(FForm->SearchBrowser, card), interview, 10000);

    QVERIFY(ClickElement(FForm->SearchBrowser,
                         QStringLiteral("document.getElementById('span2_%1')").arg(card),
                         Qt::RightButton));
    QVERIFY(menu = OpenStatusMenu());
    Choose(menu, u8"录用");
    const QStringList offer = {QString::fromUtf8(u8"录用 ") + Today()};
    QTRY_COMPARE_WITH_TIMEOUT(StatusMarks(FForm->SearchBrowser, card), offer, 10000);
    QCOMPARE(FForm->Tabs->currentWidget(), FForm->SearchTab);
    QTRY_VERIFY_WITH_TIMEOUT(Tracked().find("录用") != std::string::npos, 10000);
  }

  // A right click on a row of the tab sets its status in one step.
  void rightClickOnARowSetsItsStatus() {
    FForm->Tabs->setCurrentWidget(FTab);
    QTableView* view = FTab->View();
    const QString title = QString::fromStdString(JobValuesOf(FCards[FAlone - 1]).FTitle);
    int row = -1;
    QTRY_VERIFY_WITH_TIMEOUT((row = Row(title)) >= 0, 10000);
    // What a right click gives the row: a press, then the menu's event.
    const QPoint at =
        view->visualRect(view->model()->index(row, TTrackedJobsModel::Title)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rightClick);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
    QMenu* menu = OpenStatusMenu();
    QVERIFY(menu);
    QCOMPARE(Entries(menu), kStatuses);
    Choose(menu, u8"不合适");
    QTRY_COMPARE_WITH_TIMEOUT(Cell(Row(title), TTrackedJobsModel::Status),
                              QString::fromUtf8(u8"不合适"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(Tracked().find("不合适") != std::string::npos, 10000);
  }

  // A screen reader reads a note cell by its note, and an empty one as such.
  void noteCellsAreReadByTheirText() {
    FForm->Tabs->setCurrentWidget(FTab);
    QTableView* view = FTab->View();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QVERIFY(table && table->tableInterface());
    const QString applied = QString::fromStdString(JobValuesOf(FCards[FShared - 1]).FTitle);
    const QString dismissed = QString::fromStdString(JobValuesOf(FCards[FAlone - 1]).FTitle);
    for (const auto& [title, heard] : {std::pair{applied, QStringLiteral("=HYPERLINK(\"x\")")},
                                       std::pair{dismissed, QString::fromUtf8(u8"无备注")}}) {
      const int row = Row(title);
      QVERIFY(row >= 0);
      QAccessibleInterface* cell = table->tableInterface()->cellAt(row, TTrackedJobsModel::Note);
      QVERIFY(cell);
      QCOMPARE(cell->text(QAccessible::Name), heard);
    }
  }

  // A store another program keeps locked does not take 不感兴趣: the status
  // line says so and the card is not marked.
  void lockedStoreIsTold() {
    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
    const std::int32_t other = FAlone == 1 ? 3 : 1;
    TStoreLock lock(FDataHome.Path() + "/Korvanta/jobs.sqlite");
    QVERIFY(lock.Held());
    QVERIFY(ClickCardLink(*FForm, "a4_", other));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->StatusLine->text().startsWith(
                                 QString::fromUtf8(u8"职位状态未能记录：职位记录文件暂时无法写入")),
                             20000);
    QVERIFY(
        CardMarks(FForm->SearchBrowser, other).filter(QString::fromUtf8(u8"不感兴趣")).isEmpty());
  }

 private:
  void Search() {
    FillForm(FForm->SearchBrowser, QString::fromUtf8(u8"北京"), QStringLiteral("java"),
             QStringLiteral("xxxxx"), {"1", "1", "1", "1", "1"});
    FForm->Tabs->setCurrentWidget(FForm->SearchTab);
    FForm->StatusLine->ShowStatus("close", TStatusKind::Info);
    QVERIFY(ClickElement(FForm->SearchBrowser, kSearchLink));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->StatusLine->text().startsWith(QString::fromUtf8(u8"搜索完成")),
                             60000);
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScript(FForm->SearchBrowser,
                  "document.querySelectorAll('#searchPanel2 a[id^=a4_]').length")
            .toInt(),
        static_cast<int>(FCards.size()), 10000);
  }

  // Hands what editor holds to the model as the delegate of index does when
  // the user confirms it, and closes the editor.
  void Commit(const QModelIndex& index, QWidget* editor) const {
    QAbstractItemDelegate* delegate = FTab->View()->itemDelegateForIndex(index);
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
  }

  // Returns the row the tab shows the job titled title in; -1 for none.
  int Row(const QString& title) const {
    for (int row = 0; row < FTab->View()->model()->rowCount(); ++row) {
      if (Cell(row, TTrackedJobsModel::Title) == title) return row;
    }
    return -1;
  }

  // Returns a card no other step of this test acts on or shares a job with.
  std::int32_t Untouched() const {
    for (const TCard& card : FCards) {
      const std::int32_t no = card.FNo;
      if (no > 3 && no != FShared && no != FCopy && no != FAlone) return no;
    }
    return 0;
  }

  // The text of the tab's cell, as shown (sorted and filtered).
  QString Cell(int row, int column) const {
    return FTab->View()->model()->index(row, column).data().toString();
  }

  // What korvanta-cli --tracked --format json prints of the window's store.
  std::string Tracked() const {
    return RunProcess({KORVANTA_CLI_BIN, "--tracked", "--format", "json"},
                      {"XDG_DATA_HOME=" + FDataHome.Path()})
        .FStdout;
  }

  TTempDir FDataHome;
  std::vector<TCard> FCards;
  std::int32_t FShared = 0, FCopy = 0, FAlone = 0;
  TTrackerTab* FTab = nullptr;
};

QTEST_MAIN(TTrackerTest)
#include "tracker_test.moc"
