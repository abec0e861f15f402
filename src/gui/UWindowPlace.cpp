/*
 * Restores and saves the window's geometry and the splitter's state as a JSON object of two base64
 * texts in window.json. Restore reads the file through OpenDataFile and checks both values before
 * applying either. On bad content it calls MoveAside, which renames the file, or sets FLeaveFile
 * when the rename fails. Save makes the private folder and writes the whole object with
 * WriteFileSafely, but writes nothing while FLeaveFile is set.
 */
#include "UWindowPlace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QWidget>

#include "UDataFile.h"
#include "UStatusLine.h"
#include "actions/USafeFile.h"
#include "store/UDataFolder.h"

namespace {

const char kGeometryKey[] = "geometry";
const char kSplitterKey[] = "keptSearchesSplitter";

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// Returns the bytes that value (base64) stands for; empty when it is not a
// base64 text.
QByteArray Decoded(const QJsonValue& value) {
  // A missing key or a non-string value reads as empty, which Restore treats as damage.
  if (!value.isString()) return QByteArray();
  const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? *decoded : QByteArray();
}

}  // namespace

TWindowPlace::TWindowPlace(QWidget& window, QSplitter& splitter, TStatusLine& status,
                           const QString& folder)
    : FWindow(window), FSplitter(splitter), FStatus(status), FFolder(folder) {}

QString TWindowPlace::FilePath() const {
  return FFolder + QStringLiteral("/window.json");
}

void TWindowPlace::Restore() {
  // Without a data folder there is nothing to read, and the window keeps its built size.
  if (FFolder.isEmpty()) return;
  QFile file;
  QString problem;
  switch (OpenDataFile(FilePath(), file, problem)) {
    case TDataFileOpening::Opened:
      break;
    case TDataFileOpening::Missing:
      return;
    case TDataFileOpening::Link:
      // Set so that Save never replaces the link.
      FLeaveFile = true;
      FStatus.ShowStatus(
          QString::fromUtf8(u8"窗口位置文件%1；窗口以默认大小打开，关闭时不保存位置。")
              .arg(LinkRefusal(FilePath()))
              .toStdString(),
          TStatusKind::Failure);
      return;
    case TDataFileOpening::Failed:
      // A passing failure (a file not readable now) leaves the file as it is.
      FStatus.ShowStatus(QString::fromUtf8(u8"无法读取窗口位置文件“%1”（%2），"
                                           u8"窗口以默认大小打开。")
                             .arg(Native(FilePath()), problem)
                             .toStdString(),
                         TStatusKind::Failure);
      return;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  file.close();
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    MoveAside(QString::fromUtf8(u8"内容不是窗口写下的格式"));
    return;
  }
  const QJsonObject place = document.object();
  const QByteArray geometry = Decoded(place.value(QLatin1String(kGeometryKey)));
  const QByteArray sizes = Decoded(place.value(QLatin1String(kSplitterKey)));
  // Checked on copies first, so that a damaged half changes nothing.
  QSplitter check;
  // The scratch splitter gets as many children as the real one, so the saved state is tried
  // against the same number of parts.
  for (int i = 0; i < FSplitter.count(); ++i) check.addWidget(new QWidget);
  // restoreGeometry changes the real window, so it comes last and is reached only when both values
  // are present and the splitter state has passed on the copy.
  if (geometry.isEmpty() || sizes.isEmpty() || !check.restoreState(sizes) ||
      !FWindow.restoreGeometry(geometry)) {
    MoveAside(QString::fromUtf8(u8"窗口的位置或大小无法读出"));
    return;
  }
  // Reached only once every check has passed, so the real splitter changes only together with a
  // valid window geometry.
  FSplitter.restoreState(sizes);
}

bool TWindowPlace::Save(QString& reason) const {
  // A link, or a damaged file that could not be moved aside, is left untouched, and this counts as
  // success with no reason given.
  if (FLeaveFile) return true;
  if (FFolder.isEmpty()) {
    reason = QString::fromUtf8(u8"没有数据文件夹（HOME 和 XDG_DATA_HOME 都未设置）");
    return false;
  }
  QJsonObject place;
  place.insert(QLatin1String(kGeometryKey), QString::fromLatin1(FWindow.saveGeometry().toBase64()));
  place.insert(QLatin1String(kSplitterKey), QString::fromLatin1(FSplitter.saveState().toBase64()));
  std::string error;
  // The folder is made first in case it does not exist yet; either failure leaves the system's
  // text in error.
  if (!MakePrivateFolder(QFile::encodeName(FFolder).toStdString(), error) ||
      !WriteFileSafely(QFile::encodeName(FilePath()).toStdString(),
                       QJsonDocument(place).toJson().toStdString(), error, TFileAccess::Private)) {
    reason = QString::fromLocal8Bit(error);
    return false;
  }
  return true;
}

void TWindowPlace::MoveAside(const QString& problem) {
  const QString aside = MoveDataFileAside(FilePath());
  // An empty path means the rename failed.
  if (!aside.isEmpty()) {
    FStatus.ShowStatus(
        QString::fromUtf8(u8"窗口位置文件无法读取（%1），已改名为“%2”保留；窗口以默认大小打开。")
            .arg(problem, Native(aside))
            .toStdString(),
        TStatusKind::Failure);
    return;
  }
  // The damaged file stays where it is, and Save will not overwrite it.
  FLeaveFile = true;
  FStatus.ShowStatus(QString::fromUtf8(u8"窗口位置文件“%1”无法读取（%2），也无法改名保留；"
                                       u8"窗口以默认大小打开，这次关闭时不改动它。")
                         .arg(Native(FilePath()), problem)
                         .toStdString(),
                     TStatusKind::Failure);
}
