/*
 * Opens files of the data folder without following a symbolic link at the path itself, sorting the
 * outcome into opened, missing, link or failed, and moves unreadable files aside under a
 * timestamped name. OpenDataFile opens with POSIX open and hands the descriptor to a QFile;
 * callers use LinkRefusal for the link case.
 */
#include "UDataFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "store/UStoreFiles.h"

TDataFileOpening OpenDataFile(const QString& path, QFile& file, QString& problem) {
  const QByteArray name = QFile::encodeName(path);
  // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A folder on the way that loops fails the same way: that is no link here.
    if (error == ELOOP && IsSymlink(name.toStdString())) return TDataFileOpening::Link;
    if (error == ENOENT || error == ENOTDIR) return TDataFileOpening::Missing;
    problem = QString::fromLocal8Bit(std::strerror(error));
    return TDataFileOpening::Failed;
  }
  // AutoCloseHandle gives the descriptor to file once it opens; on failure it is still ours and
  // closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    problem = file.errorString();
    return TDataFileOpening::Failed;
  }
  return TDataFileOpening::Opened;
}

QString LinkRefusal(const QString& path) {
  return QString::fromUtf8(u8"“%1”是一个符号链接，Korvanta 不会跟随它，也不会改动它")
      .arg(QDir::toNativeSeparators(path));
}

QString MoveDataFileAside(const QString& path) {
  const QFileInfo info(path);
  // For "folder/window.json" this builds "folder/window.unreadable-TIME.json"; TIME carries
  // milliseconds.
  const QString aside =
      info.path() +
      QStringLiteral("/%1.unreadable-%2.%3")
          .arg(info.completeBaseName(),
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")),
               info.suffix());
  // MoveWithoutReplacing returns nonzero instead of overwriting an existing file, which becomes an
  // empty result.
  const int failure = MoveWithoutReplacing(QFile::encodeName(path).toStdString(),
                                           QFile::encodeName(aside).toStdString());
  return failure == 0 ? aside : QString();
}
