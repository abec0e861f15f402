// The window's own files in the data folder (window.json, the saved list's
// recovery file) as it reads them: never through a symbolic link at their
// path, which is refused in plain Chinese and left as it is.
#pragma once

#include <QFile>
#include <QString>

// What opening a file of the data folder found.
enum class TDataFileOpening {
  Opened,   // the file is open for reading
  Missing,  // nothing is there
  Link,     // a symbolic link is there (whether or not it points anywhere)
  Failed,   // it cannot be opened; the system's reason is given
};

// Opens the file at path into file for reading without following a symbolic
// link at path; problem is the system's reason when it Failed.
TDataFileOpening OpenDataFile(const QString& path, QFile& file, QString& problem);

// Returns the words that refuse the symbolic link at path: it is neither
// followed nor changed.
QString LinkRefusal(const QString& path);

// Moves the unreadable file at path to folder/NAME.unreadable-TIME.SUFFIX
// (name and suffix from path), never over an existing file. Returns the
// new path, or an empty text when it could not be moved.
QString MoveDataFileAside(const QString& path);
