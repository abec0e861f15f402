// The saved list outlives a crash: the program killed with SIGKILL after the
// user typed into the list starts again with the same text; the recovery file
// goes away once nothing unexported is left; a file that cannot be read is
// kept aside; a second window leaves the file to the first; a folder that
// cannot be written is reported once and tried again; edits in quick
// succession are written a bounded number of times.
//
// The crash and the lock need real processes: this test runs itself as the
// program (RunKorvanta, which the korvanta binary's main calls, and which
// keeps the recovery in XDG_DATA_HOME) with a hook that either types into the
// list or reports what the list and the status line show. The other cases
// attach a TSavedListRecovery to a window of this process, over a folder of
// their own.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "USavedListRecovery.h"
#include "UStartup.h"
#include "actions/USafeFile.h"
#include "actions/USavedList.h"

using korvanta::SaveBlock;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

const char kTypeArgument[] = "--type-into-list";
const char kShowArgument[] = "--show-list";
const char kRestoredUtf8[] = u8"已恢复上次未导出的保存列表";

// A list as the user builds it: two save blocks as the save command appends
// them, a note typed under the first, and a character GBK lacks.
const char kNoteUtf8[] = u8"待遇好，离家近 <b>周三面试</b> & 带简历";

// Types text into widget as an input method does: each character committed
// on its own, the way Chinese text reaches a text box.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    QInputMethodEvent commit;
    commit.setCommitString(QString(character));
    QApplication::sendEvent(widget, &commit);
  }
}

// Prints a line "name hex" of text's UTF-8 bytes, the byte-exact form the
// parent compares.
void Report(const char* name, const QString& text) {
  std::printf("%s %s\n", name, text.toUtf8().toHex().constData());
  std::fflush(stdout);
}

// The child: the program, with the list typed into (or reported) once the
// window shows; then it runs until it is killed.
int RunChild(int argc, char** argv, bool type) {
  return RunKorvanta(argc, argv, [type](TMainWindow& form) {
    if (!type) {
      Report("list", form.SavedTab->ListBox->toPlainText());
      Report("status", form.StatusLine->text());
      return;
    }
    form.Tabs->setCurrentWidget(form.SavedTab);
    QTextCursor end(form.SavedTab->ListBox->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(
        ToLf(SaveBlock(TCard{1, u8"前程无忧", "http://search.51job.com/job/45100007,c.html",
                             u8"北京华信博远", u8"资深Java开发", "12-15"}))));
    form.SavedTab->ListBox->setTextCursor(end);
    TypeText(form.SavedTab->ListBox, QString::fromUtf8(kNoteUtf8));
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(
        ToLf(SaveBlock(TCard{2, u8"智联招聘", "http://jobs.zhaopin.com/120000123.htm", u8"上海启明",
                             u8"测试工程师", "12-16"}))));
    form.SavedTab->ListBox->setTextCursor(end);
    TypeText(form.SavedTab->ListBox, QString::fromUtf8(u8"备注：薪资面议"));
    form.SavedTab->ListBox->insertPlainText(QString::fromUtf8(u8" 😀"));
    Report("typed", form.SavedTab->ListBox->toPlainText());
  });
}

// Returns the environment of a child whose data folder is dataHome and whose
// requests go to server.
QProcessEnvironment ChildEnvironment(const std::string& dataHome, const TReplayServer& server) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome));
  environment.insert("http_proxy", QString::fromStdString(server.ProxyUrl()));
  return environment;
}

// Starts this test as the program with argument; returns false when it does
// not start.
bool StartChild(QProcess& child, const QProcessEnvironment& environment, const char* argument) {
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {argument});
  return child.waitForStarted();
}

// Returns the text of the child's next report line "name hex"; a null text
// when none comes within 60 s or it has another name.
QString ReadReport(QProcess& child, const char* name) {
  if (!QTest::qWaitFor([&] { return child.canReadLine(); }, 60000)) return QString();
  QByteArray line = child.readLine();
  line.chop(1);
  const QByteArray prefix = QByteArray(name) + ' ';
  if (!line.startsWith(prefix)) return QString();
  return QString::fromUtf8(QByteArray::fromHex(line.mid(prefix.size())));
}

// Returns the recovery file's bytes for the list text.
std::string FileBytes(const QString& text) {
  return ToCrLf(text.toStdString());
}

// Returns the names in folder.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TSavedListRecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    QApplication::setQuitOnLastWindowClosed(false);
    FServer = std::make_unique<TReplayServer>(std::vector<std::string>{NoSitesDir()});
    FForm = OpenWindow(*FServer);
    QVERIFY(FForm);
  }
  void cleanupTestCase() {
    FForm.reset();
    FServer.reset();
  }
  void init() {
    FRecovery.reset();
    FForm->SavedTab->ListBox->clear();
    FForm->StatusLine->ShowStatus("close", TStatusKind::Info);
    FErrors.clear();
    FQuestions = 0;
    FWrites = 0;
    FForm->FBoxes.FShowError = [this](const QString& text) { FErrors << text; };
    FForm->FBoxes.FChooseExportFile = [] { return QString(); };
    FForm->FBoxes.FAskYesNo = [this](const QString&) {
      ++FQuestions;
      return FCloseAnswer;
    };
    FFolder = QString::fromStdString(FDir.Path()) + QStringLiteral("/Korvanta");
    QDir(FFolder).removeRecursively();
    if (!FForm->isVisible()) {
      FForm->show();
      QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }
  }

  // The program killed with SIGKILL seconds after the user typed shows the
  // same list at the next start, byte for byte, and says it was restored.
  void killedAndRestarted() {
    TTempDir dataHome;
    const QProcessEnvironment environment = ChildEnvironment(dataHome.Path(), *FServer);
    const std::string file = dataHome.Path() + "/Korvanta/saved-list.txt";

    QProcess typing;
    QVERIFY(StartChild(typing, environment, kTypeArgument));
    const QString typed = ReadReport(typing, "typed");
    QVERIFY(typed.contains(QString::fromUtf8(kNoteUtf8)));
    QElapsedTimer sinceTyped;
    sinceTyped.start();
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file), FileBytes(typed), 20000);
    qInfo("typed %lld bytes; the recovery file held them %lld ms later",
          static_cast<long long>(typed.toUtf8().size()),
          static_cast<long long>(sinceTyped.elapsed()));
    typing.kill();
    QVERIFY(typing.waitForFinished(10000));
    QCOMPARE(typing.exitStatus(), QProcess::CrashExit);
    qInfo("killed with SIGKILL %lld ms after typing", static_cast<long long>(sinceTyped.elapsed()));

    QProcess restarted;
    QVERIFY(StartChild(restarted, environment, kShowArgument));
    const QString shown = ReadReport(restarted, "list");
    const QString status = ReadReport(restarted, "status");
    restarted.kill();
    restarted.waitForFinished(10000);
    QCOMPARE(shown.toUtf8(), typed.toUtf8());
    QCOMPARE(status, QString::fromUtf8(kRestoredUtf8));
    qInfo("restarted: the list shows the same %lld bytes; status line: %s",
          static_cast<long long>(shown.toUtf8().size()), qPrintable(status));
  }

  // While another window holds the lock, this one says so once, restores
  // nothing and never writes; the other's file stays as it is.
  void lockHeldByAnotherWindow() {
    TTempDir dataHome;
    QProcess other;
    QVERIFY(StartChild(other, ChildEnvironment(dataHome.Path(), *FServer), kShowArgument));
    QVERIFY(!ReadReport(other, "list").isNull());
    const QString folder = QString::fromStdString(dataHome.Path()) + QStringLiteral("/Korvanta");
    const std::string earlier = "a list the other window keeps\r\n";
    QVERIFY(WriteFileBytes(folder.toStdString() + "/saved-list.txt", earlier));

    QSignalSpy statuses(FForm.get(), &TMainWindow::StatusShown);
    Attach(folder);
    QCOMPARE(statuses.size(), 1);
    QVERIFY2(statuses[0][0].toString().contains(QString::fromUtf8(u8"另一个Korvanta窗口")),
             qPrintable(statuses[0][0].toString()));
    QVERIFY(FForm->SavedTab->ListBox->toPlainText().isEmpty());
    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"本窗口的笔记"));
    FRecovery->WriteNow();
    QCOMPARE(FWrites, 0);
    QCOMPARE(statuses.size(), 1);
    QVERIFY(FErrors.isEmpty());
    QCOMPARE(ReadFileBytes(folder.toStdString() + "/saved-list.txt"), earlier);
    other.kill();
    other.waitForFinished(10000);
  }

  void endOfTheList_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("kept");  // a recovery file remains
    QTest::newRow("exported") << "exported" << false;
    QTest::newRow("close confirmed") << "close confirmed" << false;
    QTest::newRow("close refused, typed just before") << "close refused" << true;
    QTest::newRow("emptied") << "emptied" << false;
    QTest::newRow("typed after the export") << "typed after export" << true;
    QTest::newRow("export cancelled") << "export cancelled" << true;
  }

  // The file is there while something unexported is, and gone once the list
  // is exported and unchanged, emptied, or given up at the close; a close
  // that is refused writes the last keys at once. The next start shows what
  // the file kept, and nothing when it is gone.
  void endOfTheList() {
    QFETCH(QString, end);
    QFETCH(bool, kept);
    Attach(FFolder);
    const std::string file = FFolder.toStdString() + "/saved-list.txt";
    FForm->Tabs->setCurrentWidget(FForm->SavedTab);
    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"北京 Java 职位"));
    QTest::keyClick(FForm->SavedTab->ListBox, Qt::Key_Return);
    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"笔记：先投简历"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file),
                              FileBytes(FForm->SavedTab->ListBox->toPlainText()), 10000);

    TTempDir exportDir;
    FForm->FBoxes.FChooseExportFile = [&] {
      return end == "export cancelled" ? QString()
                                       : QString::fromStdString(exportDir.Path() + "/list.html");
    };
    if (end.startsWith("export") || end == "typed after export") {
      QTest::mouseClick(FForm->SavedTab->ExportButton, Qt::LeftButton);
    }
    if (end == "typed after export") TypeText(FForm->SavedTab->ListBox, "!");
    if (end == "emptied") FForm->SavedTab->ListBox->clear();
    if (end.startsWith("close")) {
      FCloseAnswer = end == "close confirmed";
      TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"，周五前"));
      QCOMPARE(FForm->close(), FCloseAnswer);
      QCOMPARE(FQuestions, 1);
      // Written before the question, not after the pause.
      if (!FCloseAnswer)
        QCOMPARE(ReadFileBytes(file), FileBytes(FForm->SavedTab->ListBox->toPlainText()));
    }
    const QString list = FForm->SavedTab->ListBox->toPlainText();
    if (kept) {
      QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file), FileBytes(list), 10000);
    } else {
      // Removal comes at once with the export and the close, after the
      // pause for an edit.
      QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString::fromStdString(file)), 10000);
    }
    QVERIFY(FErrors.isEmpty());

    // The next start.
    FRecovery.reset();
    FForm->SavedTab->ListBox->clear();
    QSignalSpy statuses(FForm.get(), &TMainWindow::StatusShown);
    Attach(FFolder);
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), kept ? list : QString());
    QCOMPARE(statuses.size(), kept ? 1 : 0);
    if (kept) {
      QCOMPARE(statuses[0][0].toString(), QString::fromUtf8(kRestoredUtf8));
      QVERIFY(!ShownRed(*FForm->StatusLine));
    }
  }

  void unreadableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not UTF-8 (GBK)")
        << "file" << QByteArray("\xb1\xa3\xb4\xe6\xc1\xd0\xb1\xed\r\n");
    QTest::newRow("UTF-8 cut in a character")
        << "file" << QByteArray::fromStdString(u8"保存列表").left(10);
    QTest::newRow("a folder in its place") << "folder" << QByteArray();
    if (geteuid() != 0) {
      // File modes do not stop root.
      QTest::newRow("no read permission") << "unreadable" << QByteArray("a list\r\n");
    }
  }

  // A recovery file that cannot be read or decoded is renamed aside, whole,
  // with a time stamp; the list starts empty, an error box says where the
  // file went, and the recovery goes on working.
  void unreadableFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    const QString file = FFolder + QStringLiteral("/saved-list.txt");
    QVERIFY(QDir().mkpath(FFolder));
    if (kind == "folder") {
      QVERIFY(QDir().mkpath(file));
    } else {
      QVERIFY(WriteFileBytes(file.toStdString(), bytes.toStdString()));
      if (kind == "unreadable") QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    }

    Attach(FFolder);
    QVERIFY(FForm->SavedTab->ListBox->toPlainText().isEmpty());
    QCOMPARE(FErrors.size(), 1);
    const QStringList names = FilesIn(FFolder).filter(QStringLiteral("saved-list.unreadable-"));
    QCOMPARE(names.size(), 1);
    QVERIFY2(FErrors[0].contains(QDir::toNativeSeparators(FFolder + "/" + names[0])),
             qPrintable(FErrors[0]));
    QVERIFY(!QFileInfo::exists(file));
    const QString aside = FFolder + "/" + names[0];
    if (kind == "folder") {
      QVERIFY(QFileInfo(aside).isDir());
    } else {
      QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      QCOMPARE(ReadFileBytes(aside.toStdString()), bytes.toStdString());
    }

    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"新的笔记"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file.toStdString()), u8"新的笔记", 10000);
    QCOMPARE(FErrors.size(), 1);
  }

  void privateWhateverTheUmask_data() {
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 0") << 0;
    QTest::newRow("umask 022") << 022;
  }

  // The folders the recovery creates are the user's alone and so is the
  // file, whatever the umask: the list holds the user's notes.
  void privateWhateverTheUmask() {
    QFETCH(int, mask);
    const QString parent = QString::fromStdString(FDir.Path()) + QStringLiteral("/data");
    const QString folder = parent + QStringLiteral("/Korvanta");
    QDir(parent).removeRecursively();
    const mode_t old = ::umask(static_cast<mode_t>(mask));
    TSavedListRecovery recovery(*FForm->SavedTab, *FForm->StatusLine, FForm->FBoxes, folder);
    recovery.Start();
    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"私人笔记"));
    recovery.WriteNow();
    ::umask(old);
    const std::string file = folder.toStdString() + "/saved-list.txt";
    QCOMPARE(ReadFileBytes(file), u8"私人笔记");
    auto mode = [](const QString& path) {
      return static_cast<int>(std::filesystem::status(path.toStdString()).permissions() &
                              std::filesystem::perms::mask);
    };
    QCOMPARE(mode(parent), 0700);
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(QString::fromStdString(file)), 0600);
    QVERIFY(FErrors.isEmpty());
    FForm->SavedTab->ListBox->clear();
    recovery.WriteNow();
    QDir(parent).removeRecursively();
  }

  // A folder whose recovery file cannot even be looked at (here a symbolic
  // link that loops) may hold an earlier list: it is not passed over in
  // silence, one error box names the file and why, and nothing is written.
  void fileThatCannotBeLookedAt() {
    QVERIFY(QDir().mkpath(QString::fromStdString(FDir.Path())));
    QVERIFY(QFile::link(QStringLiteral("Korvanta"), FFolder));
    Attach(FFolder);
    QCOMPARE(FErrors.size(), 1);
    QVERIFY2(FErrors[0].contains(QDir::toNativeSeparators(FFolder + "/saved-list.txt")) &&
                 FErrors[0].contains(QString::fromUtf8(u8"未能恢复")) &&
                 FErrors[0].contains(QString::fromLocal8Bit(std::strerror(ELOOP))),
             qPrintable(FErrors[0]));
    TypeText(FForm->SavedTab->ListBox, QStringLiteral("x"));
    FRecovery->WriteNow();
    QCOMPARE(FErrors.size(), 1);
    QCOMPARE(FWrites, 0);
    FRecovery.reset();
    QFile::remove(FFolder);
  }

  void linkInPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toAFile");
    QTest::newRow("recovery file, a link to nothing") << "saved-list.txt" << false;
    QTest::newRow("recovery file, a link to a list") << "saved-list.txt" << true;
    QTest::newRow("lock, a link to a file") << "saved-list.lock" << true;
  }

  // A symbolic link at the recovery file's or the lock's path is never
  // followed: nothing is read through it, it is neither replaced nor moved
  // aside nor removed, and what it points to stays as it was however the
  // list is edited; one error box names it.
  void linkInPlace() {
    QFETCH(QString, name);
    QFETCH(bool, toAFile);
    QVERIFY(QDir().mkpath(FFolder));
    TTempDir elsewhere;
    const std::string target = elsewhere.Path() + "/theirs.txt";
    const std::string theirs = "a list kept elsewhere\r\n";
    if (toAFile) QVERIFY(WriteFileBytes(target, theirs));
    const QString link = FFolder + "/" + name;
    QVERIFY(QFile::link(QString::fromStdString(target), link));

    Attach(FFolder);
    QVERIFY(FForm->SavedTab->ListBox->toPlainText().isEmpty());
    TypeText(FForm->SavedTab->ListBox, QString::fromUtf8(u8"新的笔记"));
    FRecovery->WriteNow();
    FForm->SavedTab->ListBox->clear();
    FRecovery->WriteNow();
    QCOMPARE(FErrors.size(), 1);
    QVERIFY2(FErrors[0].contains(QDir::toNativeSeparators(link)) &&
                 FErrors[0].contains(QString::fromUtf8(u8"符号链接")),
             qPrintable(FErrors[0]));
    QCOMPARE(FWrites, 0);
    QCOMPARE(QFile::symLinkTarget(link), QString::fromStdString(target));
    if (toAFile) {
      QCOMPARE(ReadFileBytes(target), theirs);
    } else {
      QVERIFY(!QFileInfo::exists(QString::fromStdString(target)));
    }
    QCOMPARE(FilesIn(FFolder).filter(QStringLiteral("unreadable")), QStringList());
    FRecovery.reset();
    std::filesystem::remove(link.toStdString());
  }

  void writeFailure_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("error");
    QTest::newRow("a file where the folder goes") << "file in the way" << ENOTDIR;
    QTest::newRow("disk limit") << "size limit" << EFBIG;
    if (geteuid() != 0) {
      // File modes do not stop root.
      QTest::newRow("read-only folder") << "read-only" << EACCES;
    }
  }

  // A recovery file that cannot be written gives one error box naming the
  // folder and the system's reason, however many edits follow; the list
  // stays as typed, and the next edit after the cause is gone writes it.
  void writeFailure() {
    QFETCH(QString, cause);
    QFETCH(int, error);
    const QString parent = QString::fromStdString(FDir.Path()) + QStringLiteral("/share");
    const QString folder = parent + QStringLiteral("/Korvanta");
    QDir(parent).removeRecursively();
    QFile::remove(parent);
    if (cause == "file in the way") QVERIFY(WriteFileBytes(parent.toStdString(), "not a folder"));
    if (cause == "read-only") {
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    std::unique_ptr<TFileSizeLimit> limit;
    if (cause == "size limit") limit = std::make_unique<TFileSizeLimit>(256);

    Attach(folder);
    const QString note = QString(40, QChar(u'记'));
    for (int edit = 0; edit < 3; ++edit) {
      TypeText(FForm->SavedTab->ListBox, note);
      FRecovery->WriteNow();
    }
    QCOMPARE(FErrors.size(), 1);
    QVERIFY2(FErrors[0].contains(QDir::toNativeSeparators(folder)), qPrintable(FErrors[0]));
    QVERIFY2(FErrors[0].contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(FErrors[0]));
    QCOMPARE(FForm->SavedTab->ListBox->toPlainText(), note + note + note);

    limit.reset();
    QFile::remove(parent);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TypeText(FForm->SavedTab->ListBox, "!");
    const std::string file = folder.toStdString() + "/saved-list.txt";
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file),
                              FileBytes(FForm->SavedTab->ListBox->toPlainText()), 10000);
    QCOMPARE(FErrors.size(), 1);
    FRecovery.reset();
    QDir(parent).removeRecursively();
  }

  // Keys typed one after another for 5 s, the event loop running between
  // them, are written a bounded number of times: about once per 2 s while
  // the typing goes on, and once shortly after it stops with the whole text.
  void quickEditsWriteBoundedTimes() {
    Attach(FFolder);
    const std::string file = FFolder.toStdString() + "/saved-list.txt";
    const QString phrase = QString::fromUtf8(u8"面试时间周三上午十点带两份简历");
    QString keys;
    QElapsedTimer typing;
    typing.start();
    int writesWhileTyping = 0;
    while (typing.elapsed() < 5000) {
      const QChar key = phrase[keys.size() % phrase.size()];
      TypeText(FForm->SavedTab->ListBox, QString(key));
      keys += key;
      QTest::qWait(10);
      writesWhileTyping = FWrites;
    }
    const qint64 typedMs = typing.elapsed();
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(file), FileBytes(keys), 10000);
    const qint64 settledMs = sinceLastKey.elapsed();
    qInfo(
        "%lld keys in %lld ms: %d writes while typing, %d in all; the last key was on disk "
        "after %lld ms",
        static_cast<long long>(keys.size()), static_cast<long long>(typedMs), writesWhileTyping,
        FWrites, static_cast<long long>(settledMs));
    // One write per 2 s of typing and one at the end; a pause of 1 s in the
    // typing (a loaded machine) may add one. Writing per key would give
    // hundreds.
    QVERIFY2(FWrites <= 2 + typedMs / 1000, qPrintable(QString::number(FWrites)));
    QVERIFY2(keys.size() > 4 * FWrites, qPrintable(QString::number(keys.size())));
    // Typing that goes on does not hold the writes back until it stops.
    QVERIFY(writesWhileTyping >= 1);
    // Written 1 s after the last key; the bound allows for a loaded machine.
    QVERIFY(settledMs < 4 * 1000);
  }

 private:
  // Attaches a recovery over folder to the window, counting its writes, and
  // starts it.
  void Attach(const QString& folder) {
    FRecovery = std::make_unique<TSavedListRecovery>(*FForm->SavedTab, *FForm->StatusLine,
                                                     FForm->FBoxes, folder);
    FRecovery->FWriteFile = [this](const std::string& path, const std::string& bytes,
                                   std::string& reason) {
      ++FWrites;
      return WriteFileSafely(path, bytes, reason, TFileAccess::Private);
    };
    FRecovery->Start();
  }

  std::unique_ptr<TReplayServer> FServer;
  std::unique_ptr<TMainWindow> FForm;
  std::unique_ptr<TSavedListRecovery> FRecovery;
  TTempDir FDir;
  QString FFolder;
  QStringList FErrors;
  int FQuestions = 0;
  bool FCloseAnswer = false;
  int FWrites = 0;
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], kTypeArgument) == 0) return RunChild(argc, argv, true);
  if (argc > 1 && qstrcmp(argv[1], kShowArgument) == 0) return RunChild(argc, argv, false);
  QApplication application(argc, argv);
  TSavedListRecoveryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "saved_list_recovery_test.moc"
