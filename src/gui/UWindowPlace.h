// TWindowPlace: the main window's size, place and maximised state, and the
// width of 我的搜索 beside the search page, kept from one start to the next
// in "window.json" in the data folder (0600). The file is read before the
// window is first shown and written whole when the window closes; a file
// that cannot be read as the window wrote it is moved aside (never deleted),
// the window opens at its default size, and the status line says so.
#pragma once

#include <QObject>
#include <QString>

class QSplitter;
class QWidget;
class TStatusLine;

class TWindowPlace : public QObject {
  Q_OBJECT

 public:
  // Keeps the place of window and the sizes of splitter in folder; tells
  // status what it could not read.
  TWindowPlace(QWidget& window, QSplitter& splitter, TStatusLine& status, const QString& folder);

  // Gives the window and the splitter what the file holds. Call before the
  // window is first shown. A missing file leaves the window as it was built;
  // a symbolic link at the file's path is neither read nor replaced.
  void Restore();

  // Writes the window's place and the splitter's sizes as they are now.
  // Returns false with the reason (plain Chinese or the system's) when the
  // file cannot be written; the file there before is then left as it was.
  // A damaged file that could not be moved aside is left alone, not replaced.
  bool Save(QString& reason) const;

  // Returns the path of the file.
  QString FilePath() const;

 private:
  // Moves the unreadable file aside and tells why (problem, plain Chinese).
  void MoveAside(const QString& problem);

  QWidget& FWindow;
  QSplitter& FSplitter;
  TStatusLine& FStatus;
  QString FFolder;
  // The file could be neither read nor moved aside, or is a symbolic link:
  // it is not replaced.
  bool FLeaveFile = false;
};
