#include "UStatusLine.h"

#include <QAccessible>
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
  const QString shown = ended ? QString() : QString::fromStdString(text);
  Show(shown, ended ? TStatusKind::Info : kind);
  emit Shown(shown);
}

void TStatusLine::ShowNote(const std::string& text, TStatusKind kind) {
  Show(QString::fromStdString(text), kind);
}

void TStatusLine::Show(const QString& text, TStatusKind kind) {
  FKind = text.isEmpty() ? TStatusKind::Info : kind;
  setPalette(FKind == TStatusKind::Failure ? FFailureColours : FInfoColours);
  // A screen reader reads the line by its accessible name, kept as its text,
  // and speaks each change of the name (NameChanged): one for each message,
  // also a message said again. setAccessibleName tells a change; QLabel tells
  // a new text itself only while the name is empty, so a text comes with the
  // name already set, and an empty one before the name goes.
  if (text == accessibleName()) {
    if (text.isEmpty()) return;
    QAccessibleEvent again(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&again);
  } else if (text.isEmpty()) {
    setText(text);
    setAccessibleName(text);
  } else {
    setAccessibleName(text);
    setText(text);
  }
}
