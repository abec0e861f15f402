#include "UProgramIcon.h"

#include <QString>

QIcon ProgramIcon() {
  // korvanta.qrc lives in a static library, whose resource initialiser the
  // linker drops unless something calls it.
  Q_INIT_RESOURCE(korvanta);
  return QIcon::fromTheme(QStringLiteral("korvanta"), QIcon(QStringLiteral(":/korvanta.svg")));
}
