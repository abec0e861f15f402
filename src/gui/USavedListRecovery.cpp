#include "USavedListRecovery.h"

#include <sys/stat.h>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "UDataFile.h"
#include "USavedListTab.h"
#include "UStatusLine.h"
#include "UWindowBoxes.h"
#include "actions/USafeFile.h"
#include "actions/USavedList.h"
#include "store/UDataFolder.h"

using korvanta::NothingToExport;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

constexpr qint64 kQuietMs = 1000;
constexpr qint64 kLongestMs = 2000;

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// Returns why folder cannot be made (the user's own, 0700 whatever the
// umask) or is no folder, or an empty text when it is there.
QString FolderProblem(const QString& folder) {
  std::string error;
  if (MakePrivateFolder(QFile::encodeName(folder).toStdString(), error)) return QString();
  return QString::fromLocal8Bit(error);
}

// Returns the system's reason why the file at path cannot be looked at (its
// folder cannot be searched, say), or an empty text when it can or when
// there can be no such file; exists tells whether it is there.
QString FileProblem(const QString& path, bool& exists) {
  struct stat info;
  exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
  if (exists || errno == ENOENT || errno == ENOTDIR) return QString();
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

TSavedListRecovery::TSavedListRecovery(TSavedListTab& tab, TStatusLine& status,
                                       const TWindowBoxes& boxes, const QString& folder)
    : FWriteFile([](const std::string& path, const std::string& bytes, std::string& reason) {
        return WriteFileSafely(path, bytes, reason, TFileAccess::Private);
      }),
      FTab(tab),
      FStatus(status),
      FBoxes(boxes),
      FWindow(tab.window()),
      FList(tab.ListBox->document()),
      FFolder(folder),
      FLockPath(folder + QStringLiteral("/saved-list.lock")) {
  FPending.setSingleShot(true);
  connect(&FPending, &QTimer::timeout, this, &TSavedListRecovery::WriteNow);
}

TSavedListRecovery::~TSavedListRecovery() = default;

QString TSavedListRecovery::FilePath() const {
  return FFolder + QStringLiteral("/saved-list.txt");
}

void TSavedListRecovery::Start() {
  connect(FList, &QTextDocument::contentsChanged, this, &TSavedListRecovery::ListChanged);
  connect(&FTab, &TSavedListTab::SavedListExported, this, [this] {
    FChangedSinceExport = false;
    WriteNow();
  });
  connect(&FTab, &TSavedListTab::ClosingAccepted, this, [this] {
    FChangedSinceExport = false;
    WriteNow();
  });
  // The close question comes after this filter: while it is open, or when it
  // is answered "No", the file already holds the list.
  FWindow->installEventFilter(this);
  // The session manager may end the process without a close.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TSavedListRecovery::WriteNow);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    WriteNow();
    // Written and let go as soon as the program is told to quit, before the
    // window and its threads are taken down.
    if (FOwnership == TOwnership::Owner) FLock.reset();
    FOwnership = TOwnership::Off;
  });
  if (TakeLock(true)) Restore();
}

bool TSavedListRecovery::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow && event->type() == QEvent::Close) WriteNow();
  return QObject::eventFilter(watched, event);
}

void TSavedListRecovery::ListChanged() {
  FChangedSinceExport = true;
  if (FOwnership == TOwnership::OtherWindow || FOwnership == TOwnership::Off) return;
  if (!FPending.isActive()) FPendingSince.start();
  FPending.start(std::max<qint64>(0, std::min(kQuietMs, kLongestMs - FPendingSince.elapsed())));
}

bool TSavedListRecovery::TakeLock(bool atStart) {
  if (FOwnership != TOwnership::Unknown) return FOwnership == TOwnership::Owner;
  const QString folderProblem = FolderProblem(FFolder);
  if (folderProblem.isEmpty()) {
    FLock.emplace(QFile::encodeName(FLockPath).toStdString(), TLockWait::DoNotWait);
    if (FLock->Held()) {
      FOwnership = TOwnership::Owner;
      // A file left by an earlier run was not read at the start; the list
      // now holds other text, so the file is kept aside instead of replaced.
      if (!atStart && !RefuseLink() && QFileInfo::exists(FilePath())) {
        MoveAside(QString::fromUtf8(u8"启动时无法访问它所在的文件夹"));
      }
      return FOwnership == TOwnership::Owner;
    }
    if (FLock->Busy()) {
      FLock.reset();
      FOwnership = TOwnership::OtherWindow;
      FStatus.ShowStatus(
          u8"另一个Korvanta窗口正在保管保存列表：本窗口的保存列表不做崩溃恢复，关闭前请导出。",
          TStatusKind::Failure);
      return false;
    }
  }
  const QString reason = !folderProblem.isEmpty() ? folderProblem
                         : IsSymlink(QFile::encodeName(FLockPath).toStdString())
                             ? LinkRefusal(FLockPath)
                             : QString::fromLocal8Bit(FLock->Problem());
  FLock.reset();
  bool exists = false;
  const QString fileProblem = FileProblem(FilePath(), exists);
  if (atStart && (exists || !fileProblem.isEmpty())) {
    // A list from an earlier run may be there; it is neither read nor
    // touched before this window holds the lock.
    FWarned = true;
    FBoxes.FShowError(
        QString::fromUtf8(u8"无法锁定保存列表的恢复文件“%1”（%2），上次未导出的保存列表"
                          u8"未能恢复，文件保持原样。本窗口的保存列表暂不做崩溃恢复，"
                          u8"下次编辑时会再试。")
            .arg(Native(FilePath()), fileProblem.isEmpty() ? reason : fileProblem));
    return false;
  }
  WarnWriteFailed(reason);
  return false;
}

void TSavedListRecovery::Restore() {
  QFile file;
  QString problem;
  switch (OpenDataFile(FilePath(), file, problem)) {
    case TDataFileOpening::Opened:
      break;
    case TDataFileOpening::Missing:
      return;
    case TDataFileOpening::Link:
      RefuseLink();
      return;
    case TDataFileOpening::Failed:
      MoveAside(problem);
      return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    MoveAside(file.errorString());
    return;
  }
  // Stateless: a character cut off at the end is an error, not held back.
  QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = fromUtf8(QByteArray::fromStdString(ToLf(bytes.toStdString())));
  if (fromUtf8.hasError()) {
    MoveAside(QString::fromUtf8(u8"内容不是UTF-8文本"));
    return;
  }
  if (NothingToExport(bytes.toStdString())) {
    Remove();
    return;
  }
  FWritten = bytes.toStdString();
  FTab.ListBox->setPlainText(text);
  FStatus.ShowStatus(u8"已恢复上次未导出的保存列表", TStatusKind::Info);
}

void TSavedListRecovery::MoveAside(const QString& problem) {
  const QString aside = MoveDataFileAside(FilePath());
  if (!aside.isEmpty()) {
    FBoxes.FShowError(QString::fromUtf8(u8"上次未导出的保存列表无法读取（%1）。"
                                        u8"该文件已改名为“%2”保留，保存列表从空白开始。")
                          .arg(problem, Native(aside)));
    return;
  }
  // Writing would replace the file that could be neither read nor kept.
  FOwnership = TOwnership::Off;
  FBoxes.FShowError(QString::fromUtf8(u8"上次未导出的保存列表“%1”无法读取（%2），也无法改名保留。"
                                      u8"保存列表从空白开始，本次不做崩溃恢复，关闭前请导出。")
                        .arg(Native(FilePath()), problem));
}

void TSavedListRecovery::WriteNow() {
  FPending.stop();
  if (!TakeLock(false) || RefuseLink()) return;
  const std::string bytes = ToCrLf(FList->toPlainText().toStdString());
  if (!FChangedSinceExport || NothingToExport(bytes)) {
    Remove();
    return;
  }
  if (bytes == FWritten) return;
  std::string reason;
  const QString folderProblem = FolderProblem(FFolder);
  if (!folderProblem.isEmpty() ||
      !FWriteFile(QFile::encodeName(FilePath()).toStdString(), bytes, reason)) {
    WarnWriteFailed(folderProblem.isEmpty() ? QString::fromLocal8Bit(reason) : folderProblem);
    return;
  }
  FWritten = bytes;
  FWarned = false;
}

bool TSavedListRecovery::RefuseLink() {
  if (!IsSymlink(QFile::encodeName(FilePath()).toStdString())) return false;
  FOwnership = TOwnership::Off;
  FBoxes.FShowError(QString::fromUtf8(u8"保存列表的恢复文件%1。本窗口的保存列表不做崩溃恢复，"
                                      u8"关闭前请导出。")
                        .arg(LinkRefusal(FilePath())));
  return true;
}

void TSavedListRecovery::Remove() {
  FWritten.clear();
  QFile file(FilePath());
  if (!file.exists() || file.remove()) return;
  // Left there, it would fill the list again at the next start.
  FBoxes.FShowError(
      QString::fromUtf8(u8"无法删除保存列表的恢复文件“%1”（%2），下次启动时它会被恢复。")
          .arg(Native(FilePath()), file.errorString()));
}

void TSavedListRecovery::WarnWriteFailed(const QString& reason) {
  if (FWarned) return;
  FWarned = true;
  FBoxes.FShowError(
      QString::fromUtf8(u8"无法在文件夹“%1”中保存保存列表的恢复文件：%2。"
                        u8"窗口照常工作，下次编辑时会再试；在此之前崩溃会丢失未导出的内容。")
          .arg(Native(FFolder), reason));
}
