// Export of the saved list with ExportButton: the file's bytes, the list shown
// again exactly as it was whatever happens, the message for an empty list,
// write failures that leave an existing file whole, ExportDialog itself; and
// the question before closing the window with a list not yet exported.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include "ActionTestSupport.h"
#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "actions/UNotice.h"
#include "actions/USavedList.h"
#include "pages/UExportPage.h"
#include "web/UCodePage.h"

using korvanta::ToCrLf;
using korvanta::Utf8FromGbk;

namespace {

std::string Gbk(const std::string& text) {
  return korvanta::GbkFromUtf8(text, korvanta::TGbkLacking::kQuestionMark).FBytes;
}

const std::string kFixtures = KORVANTA_FIXTURES_DIR;

// A list of one save block with a note in HTML, as SavedListBox shows it and as the
// program reads it.
const char kListUtf8[] =
    u8"--------------------\n"
    u8"<a href=\"http://search.51job.com/job/45100007,c.html\" target=\"_blank\">"
    u8"http://search.51job.com/job/45100007,c.html</a>\n"
    u8"来源网站：前程无忧 公司名称：北京华信博远信息技术有限公司\n"
    u8"职位名称：资深Java开发 发布日期：12-15\n"
    u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\n"
    u8"<b>待遇好</b> & 离家近\n"
    u8"--------------------\n";
const char kListCrLfUtf8[] =
    u8"--------------------\r\n"
    u8"<a href=\"http://search.51job.com/job/45100007,c.html\" target=\"_blank\">"
    u8"http://search.51job.com/job/45100007,c.html</a>\r\n"
    u8"来源网站：前程无忧 公司名称：北京华信博远信息技术有限公司\r\n"
    u8"职位名称：资深Java开发 发布日期：12-15\r\n"
    u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\r\n"
    u8"<b>待遇好</b> & 离家近\r\n"
    u8"--------------------\r\n";
const char kRemoteFooterUtf8[] = u8"本页面由Korvanta求职助手生成，祝您早日找到理想的工作！";

// Replaces the window's modal boxes and records what they were asked.
struct TDialogs {
  QString FFile;                    // what the file chooser answers; empty: cancelled
  QStringList FShownWhileChoosing;  // SavedListBox's text at each file choice
  QStringList FErrors;
  QStringList FQuestions;
  bool FCloseAnswer = false;

  void Install(TMainWindow& form) {
    form.FBoxes.FChooseExportFile = [this, &form] {
      FShownWhileChoosing << form.SavedTab->ListBox->toPlainText();
      return FFile;
    };
    form.FBoxes.FShowError = [this](const QString& text) { FErrors << text; };
    form.FBoxes.FAskYesNo = [this](const QString& question) {
      FQuestions << question;
      return FCloseAnswer;
    };
  }
};

void ClickExport(TMainWindow& form) {
  form.Tabs->setCurrentWidget(form.SavedTab);
  QTest::mouseClick(form.SavedTab->ExportButton, Qt::LeftButton);
}

// Returns the names in folder, hidden ones included.
QStringList FilesIn(const std::string& folder) {
  return QDir(QString::fromStdString(folder))
      .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TExportListTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    QApplication::setQuitOnLastWindowClosed(false);
    OpenWindowOn({kFixtures + "/sites/notice"});
    QVERIFY(FForm);
    FPlatformChooser = FForm->FBoxes.FChooseExportFile;
    FPlatformQuestion = FForm->FBoxes.FAskYesNo;
  }
  void cleanupTestCase() { CloseWindow(); }
  void init() {
    ClearHints();
    FDialogs = TDialogs();
    FDialogs.Install(*FForm);
    if (!FForm->isVisible()) {
      FForm->show();
      QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }
  }

  void exactBytes_data() {
    QTest::addColumn<bool>("remoteNotice");
    QTest::addColumn<QString>("footer");  // empty: the default footer
    QTest::newRow("remote footer") << true << QString::fromUtf8(kRemoteFooterUtf8);
    QTest::newRow("default footer") << false << QString();
  }

  // The file holds exactly the page of the footer and the list with CR LF
  // line ends, in GBK, with nothing before or after it; SavedListBox shows the page
  // while the file is chosen and the list again afterwards.
  void exactBytes() {
    QFETCH(bool, remoteNotice);
    QFETCH(QString, footer);
    std::unique_ptr<TReplayServer> server;
    std::unique_ptr<TMainWindow> defaultForm;
    TMainWindow* form = FForm.get();
    if (!remoteNotice) {
      server = std::make_unique<TReplayServer>(std::vector<std::string>{NoSitesDir()});
      defaultForm = OpenWindow(*server);
      QVERIFY(defaultForm);
      form = defaultForm.get();
      FDialogs.Install(*form);
    }
    const std::string footerText = footer.isEmpty() ? DefaultFooterText() : footer.toStdString();
    const std::string list = kListCrLfUtf8;
    const std::string page = ExportPageHtml(footerText, list).FBytes;

    TTempDir dir;
    FDialogs.FFile = QString::fromStdString(dir.Path() + "/list.html");
    form->SavedTab->ListBox->setPlainText(QString::fromUtf8(kListUtf8));
    ClickExport(*form);

    QCOMPARE(FDialogs.FShownWhileChoosing.size(), 1);
    QCOMPARE(ToCrLf(FDialogs.FShownWhileChoosing[0].toStdString()), Utf8FromGbk({page}));
    const std::string file = ReadFileBytes(dir.Path() + "/list.html");
    QCOMPARE(file, page);
    QVERIFY(file.rfind("<html xmlns=", 0) == 0);
    QVERIFY(file.find("<div class=\"searchPanel\">" + Gbk(footerText) + "                </div>") !=
            std::string::npos);
    QVERIFY(file.find("<pre>" + Gbk(list) + "</pre>") != std::string::npos);
    QVERIFY(file.size() > 7 && file.compare(file.size() - 7, 7, "</html>") == 0);
    QCOMPARE(FilesIn(dir.Path()), QStringList{"list.html"});
    QCOMPARE(form->SavedTab->ListBox->toPlainText(), QString::fromUtf8(kListUtf8));
    QVERIFY(FDialogs.FErrors.isEmpty());
    QVERIFY(RecordedHints().empty());
    QVERIFY(!form->SavedTab->HasUnexportedList());
  }

  void nothingToExport_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("line breaks") << QStringLiteral("\n\n\n");
    QTest::newRow("spaces, TABs and line breaks") << QStringLiteral(" \n\t \n  ");
  }

  // A list of nothing but spaces and line breaks gives the message and no
  // dialog, and stays as it is.
  void nothingToExport() {
    QFETCH(QString, text);
    FForm->SavedTab->ListBox->setPlainText(text);
    ClickExport(*FForm);
    QCOMPARE(RecordedHints(), std::vector<std::string>{u8"您还未保存任何内容！"});
    QVERIFY(FDialogs.FShownWhileChoosing.isEmpty());
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), text);
  }

  // Cancelling writes nothing and shows the list exactly as it was: also
  // characters that GBK lacks (the page has numeric references for them), with the cursor
  // where it stood and the user's undo steps.
  void cancelled() {
    const QString text = QString::fromUtf8(kListUtf8) + QString::fromUtf8(u8"备注 😀 ok");
    FForm->SavedTab->ListBox->setPlainText(text);
    QTextCursor cursor = FForm->SavedTab->ListBox->textCursor();
    cursor.setPosition(25);
    FForm->SavedTab->ListBox->setTextCursor(cursor);
    QTest::keyClicks(FForm->SavedTab->ListBox, "typed");
    const QString before = FForm->SavedTab->ListBox->document()->toRawText();
    TTempDir dir;
    FDialogs.FFile.clear();
    ClickExport(*FForm);

    QCOMPARE(FDialogs.FShownWhileChoosing.size(), 1);
    QVERIFY(
        FDialogs.FShownWhileChoosing[0].endsWith(QString::fromUtf8(u8"备注 &#128512; ok</pre>"
                                                                   u8"                    "
                                                                   u8"</div>                "
                                                                   u8"</div>            </td>"
                                                                   u8"        </tr>    "
                                                                   u8"</table></body></html>")));
    QCOMPARE(FForm->SavedTab->ListBox->document()->toRawText(), before);
    QCOMPARE(FForm->SavedTab->ListBox->textCursor().position(), 30);
    FForm->SavedTab->ListBox->undo();
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), text);
    QVERIFY(FDialogs.FErrors.isEmpty());
    QVERIFY(FForm->SavedTab->HasUnexportedList());
  }

  void writeFailure_data() {
    QTest::addColumn<QString>("name");   // in a fresh folder
    QTest::addColumn<bool>("existing");  // the file is there before
    QTest::addColumn<int>("sizeLimit");  // bytes; 0: no limit
    QTest::addColumn<int>("error");
    QTest::newRow("folder missing") << "missing/list.html" << false << 0 << ENOENT;
    QTest::newRow("disk limit, file there before") << "list.html" << true << 512 << EFBIG;
    QTest::newRow("name of a folder") << "folder" << false << 0 << EISDIR;
    if (geteuid() != 0) {
      // File modes do not stop root.
      QTest::newRow("read-only folder") << "ro/list.html" << false << 0 << EACCES;
    }
  }

  // A file that cannot be written gives an error box naming the file and the
  // system's reason; a file that was there stays whole, no partial file is
  // left behind, and SavedListBox shows the list again.
  void writeFailure() {
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(int, sizeLimit);
    QFETCH(int, error);
    TTempDir dir;
    const std::string path = dir.Path() + "/" + name.toStdString();
    const std::string earlier = "<html>the list exported last week</html>";
    if (existing) QVERIFY(WriteFileBytes(path, earlier));
    if (name == "folder") QVERIFY(QDir().mkpath(QString::fromStdString(path)));
    if (name.startsWith("ro/")) {
      QVERIFY(QDir().mkpath(QString::fromStdString(dir.Path() + "/ro")));
      QVERIFY(QFile::setPermissions(QString::fromStdString(dir.Path() + "/ro"),
                                    QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    FDialogs.FFile = QString::fromStdString(path);
    // A list of its own: an earlier case may have exported the plain one.
    const QString text = QString::fromUtf8(kListUtf8) + QTest::currentDataTag();
    FForm->SavedTab->ListBox->setPlainText(text);
    {
      std::unique_ptr<TFileSizeLimit> limit;
      if (sizeLimit > 0) limit = std::make_unique<TFileSizeLimit>(sizeLimit);
      ClickExport(*FForm);
    }
    QCOMPARE(FDialogs.FErrors.size(), 1);
    QVERIFY2(FDialogs.FErrors[0].contains(QString::fromStdString(path)),
             qPrintable(FDialogs.FErrors[0]));
    QVERIFY2(FDialogs.FErrors[0].contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(FDialogs.FErrors[0]));
    QCOMPARE(ReadFileBytes(path), existing ? earlier : std::string());
    QCOMPARE(FilesIn(dir.Path()), existing ? QStringList{"list.html"} : QStringList());
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), text);
    QVERIFY(FForm->SavedTab->HasUnexportedList());
  }

  // ExportDialog itself: a name typed without an extension gets ".html", and
  // choosing a file that exists asks before replacing it.
  void platformDialog() {
    QCOMPARE(FForm->SavedTab->EnsureExportDialog()->defaultSuffix(), QStringLiteral("html"));
    QCOMPARE(FForm->SavedTab->EnsureExportDialog()->nameFilters(), QStringList{"*.html"});
    QCOMPARE(FForm->SavedTab->EnsureExportDialog()->acceptMode(), QFileDialog::AcceptSave);
    FForm->FBoxes.FChooseExportFile = FPlatformChooser;
    TTempDir dir;
    const std::string path = dir.Path() + "/list.html";
    const std::string page = ExportPageHtml(FForm->SavedTab->FFooterText, kListCrLfUtf8).FBytes;
    FForm->SavedTab->ListBox->setPlainText(QString::fromUtf8(kListUtf8));
    {
      TModalDriver driver({ChooseFile(dir.Path(), "list")});
      ClickExport(*FForm);
      QVERIFY(driver.Done());
    }
    QCOMPARE(ReadFileBytes(path), page);

    // An existing file: "No" goes back to the dialog, which is then cancelled.
    const std::string earlier = "<html>the list exported last week</html>";
    QVERIFY(WriteFileBytes(path, earlier));
    QString question;
    {
      TModalDriver driver(
          {ChooseFile(dir.Path(), "list"), Answer(QMessageBox::No, &question), CancelFile()});
      ClickExport(*FForm);
      QVERIFY(driver.Done());
    }
    QVERIFY2(question.contains("list.html"), qPrintable(question));
    QCOMPARE(ReadFileBytes(path), earlier);

    // "Yes" replaces it.
    {
      TModalDriver driver(
          {ChooseFile(dir.Path(), "list.html"), Answer(QMessageBox::Yes, &question)});
      ClickExport(*FForm);
      QVERIFY(driver.Done());
    }
    QCOMPARE(ReadFileBytes(path), page);
    QCOMPARE(FilesIn(dir.Path()), QStringList{"list.html"});
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), QString::fromUtf8(kListUtf8));
  }

  void closeQuestion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exportEnd");  // "none", "saved", "cancelled" or "failed"
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<bool>("asks");
    const QString list = QString::fromUtf8(kListUtf8);
    QTest::newRow("empty list") << QString() << "none"
                                << "" << false;
    QTest::newRow("spaces and line breaks") << " \n\n  "
                                            << "none"
                                            << "" << false;
    QTest::newRow("not exported") << list + "1"
                                  << "none"
                                  << "" << true;
    QTest::newRow("exported") << list + "2"
                              << "saved"
                              << "" << false;
    QTest::newRow("export cancelled") << list + "3"
                                      << "cancelled"
                                      << "" << true;
    QTest::newRow("export failed") << list + "4"
                                   << "failed"
                                   << "" << true;
    QTest::newRow("typed after the export") << list + "5"
                                            << "saved"
                                            << "x" << true;
  }

  // Closing asks only while the list holds something not yet exported since
  // it last changed; "No" keeps the window open, "Yes" closes it.
  void closeQuestion() {
    QFETCH(QString, text);
    QFETCH(QString, exportEnd);
    QFETCH(QString, typedAfter);
    QFETCH(bool, asks);
    FForm->SavedTab->ListBox->setPlainText(text);
    TTempDir dir;
    if (exportEnd != "none") {
      FDialogs.FFile = exportEnd == "saved" ? QString::fromStdString(dir.Path() + "/list.html")
                       : exportEnd == "cancelled"
                           ? QString()
                           : QString::fromStdString(dir.Path() + "/no/l.html");
      ClickExport(*FForm);
      QCOMPARE(FDialogs.FErrors.size(), exportEnd == "failed" ? 1 : 0);
    }
    FForm->SavedTab->ListBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(FForm->SavedTab->ListBox, typedAfter);

    FDialogs.FCloseAnswer = false;
    const bool closed = FForm->close();
    QCOMPARE(FDialogs.FQuestions.size(), asks ? 1 : 0);
    QCOMPARE(closed, !asks);
    QCOMPARE(FForm->isVisible(), asks);
    if (!asks) return;
    QCOMPARE(FDialogs.FQuestions[0], QString::fromUtf8(u8"保存列表尚未导出，确定要关闭吗？"));
    FDialogs.FCloseAnswer = true;
    QVERIFY(FForm->close());
    QVERIFY(!FForm->isVisible());
  }

  // The platform's question has Yes and No, No being the default: Enter
  // keeps the window open.
  void platformQuestion() {
    FForm->FBoxes.FAskYesNo = FPlatformQuestion;
    FForm->SavedTab->ListBox->setPlainText(QStringLiteral("a note not exported"));
    QString question;
    bool closed = true;
    {
      TModalDriver driver({[&question](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return false;
        question = box->text();
        const bool buttons = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No) &&
                             box->defaultButton() == box->button(QMessageBox::No);
        if (buttons) QTest::keyClick(box, Qt::Key_Return);
        return buttons;
      }});
      closed = FForm->close();
      QVERIFY(driver.Done());
    }
    QCOMPARE(question, QString::fromUtf8(u8"保存列表尚未导出，确定要关闭吗？"));
    QVERIFY(!closed);
    QVERIFY(FForm->isVisible());
  }

 private:
  TDialogs FDialogs;
  std::function<QString()> FPlatformChooser;
  std::function<bool(const QString&)> FPlatformQuestion;
};

QTEST_MAIN(TExportListTest)
#include "export_list_test.moc"
