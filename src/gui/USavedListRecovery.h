// TSavedListRecovery keeps a main window's saved list on disk while it holds
// changes that were not exported, so that a crash, a killed process or the
// end of the session loses nothing; the next start fills the list from it.
//
// The recovery file is "saved-list.txt" in the folder given: the list's text
// in UTF-8 with CR LF line ends,
// replaced whole each time. It is written at most 1 s after an edit once the
// typing pauses, and never later than 2 s after the first edit it holds; at
// once when the window is about to close or the session ends. It is removed
// when the list is exported and not changed since, when the list is emptied,
// and when the window closes (the close question has then been answered).
// Only the window that holds the folder's lock "saved-list.lock" keeps it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "store/UStoreFiles.h"

class QTextDocument;
class TSavedListTab;
class TStatusLine;
struct TWindowBoxes;

class TSavedListRecovery : public QObject {
  Q_OBJECT

 public:
  // Watches tab's saved list (the document its ListBox holds now, which an export
  // only covers for a while) and keeps its recovery file in folder. Nothing
  // is read or written before Start.
  // Tells status and boxes (the window's) of what it restored or could not keep.
  TSavedListRecovery(TSavedListTab& tab, TStatusLine& status, const TWindowBoxes& boxes,
                     const QString& folder);
  ~TSavedListRecovery() override;
  TSavedListRecovery(const TSavedListRecovery&) = delete;
  TSavedListRecovery& operator=(const TSavedListRecovery&) = delete;

  // Starts watching the list, the window's export and close and the end of
  // the session; takes the folder's lock and fills the list from a recovery
  // file found there, saying so in the status line. When another window holds the lock
  // this one keeps no recovery file and says so once in the status line. A
  // recovery file that cannot be read or is not UTF-8 is renamed aside with a
  // time stamp (never deleted), the list starts empty and an error box says
  // where the file went. A symbolic link at the file's or the lock's path is
  // neither followed nor changed: an error box says so and this window keeps
  // no recovery file. A folder that cannot be written gives the warning of a
  // failed write; the lock is tried again on the next edit.
  void Start();

  // Brings the file up to date at once: writes the list, or removes the file
  // when nothing unexported is left. Does nothing without the lock.
  void WriteNow();

  // Returns the path of the recovery file.
  QString FilePath() const;

  // Replaces the recovery file with bytes, the file being replaced whole or
  // not at all; returns false with the system's reason. Tests wrap it to
  // count the writes.
  std::function<bool(const std::string& path, const std::string& bytes, std::string& reason)>
      FWriteFile;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TOwnership { Unknown, Owner, OtherWindow, Off };

  void ListChanged();
  // Returns true when this window holds the lock, taking it if it can;
  // atStart: called by Start, which then reads the file it finds.
  bool TakeLock(bool atStart);
  void Restore();
  void MoveAside(const QString& problem);
  // Returns true when a symbolic link is at the recovery file's path: this
  // window then keeps no recovery file, and an error box says so once.
  bool RefuseLink();
  void Remove();
  // Shows one warning per run of failures: a write that succeeds again ends it.
  void WarnWriteFailed(const QString& reason);

  TSavedListTab& FTab;
  TStatusLine& FStatus;
  const TWindowBoxes& FBoxes;
  // The window whose close is watched; compared with, never used, as it goes.
  QObject* FWindow;
  QTextDocument* FList;
  QString FFolder;
  QString FLockPath;
  std::optional<TFileLock> FLock;  // held while this window keeps the file
  TOwnership FOwnership = TOwnership::Unknown;
  // Set by an edit, cleared by an export: what an unchanged export already
  // keeps needs no recovery file.
  bool FChangedSinceExport = false;
  bool FWarned = false;
  // The bytes the file holds, when this window wrote it.
  std::string FWritten;
  QTimer FPending;
  QElapsedTimer FPendingSince;
};
