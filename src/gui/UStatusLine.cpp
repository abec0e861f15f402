#include "UStatusLine.h"

#include <QAccessible>

#include "UGbkText.h"
#include "UWindowLook.h"
#include "search/USearchHost.h"

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
  // The accessible name is the text, set with it (Show).
  setObjectName(QStringLiteral("statusLine"));
  setAccessibleDescription(QString::fromUtf8(u8"状态栏"));
  setFixedHeight(20);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  FInfoColours = palette();
  FFailureColours = palette();
  FFailureColours.setColor(QPalette::Window, Qt::red);
  FFailureColours.setColor(QPalette::WindowText, Qt::black);
  setFont(SansFont(20));
}

void TStatusLine::ShowStatus(const std::string& text, TStatusKind kind) {
  const bool ended = text == kSearchEnded;
  const QString shown = ended ? QString() : FromGbk(text);
  Show(shown, ended ? TStatusKind::Info : kind);
  emit Shown(shown);
}

void TStatusLine::ShowNote(const std::string& text, TStatusKind kind) {
  Show(FromGbk(text), kind);
}

void TStatusLine::Show(const QString& text, TStatusKind kind) {
  FKind = text.isEmpty() ? TStatusKind::Info : kind;
  setPalette(FKind == TStatusKind::Failure ? FFailureColours : FInfoColours);
  // A screen reader reads the line by its accessible name and speaks a change
  // of it (NameChanged), once per message: a new name tells it; QLabel tells a
  // new text only while the name is empty, so the name leads, and trails when
  // the line empties. A message said again is told again.
  const bool again = text == accessibleName();
  if (text.isEmpty()) setText(text);
  setAccessibleName(text);
  setText(text);
  if (again && !text.isEmpty()) {
    QAccessibleEvent told(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);
  }
}
