#include "UStatusLine.h"

#include "UGbkText.h"
#include "UWindowLook.h"
#include "search/USearchHost.h"

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
  // No accessible name: a screen reader reads a label's name, which is then
  // its text, and QLabel announces each change of it.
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
  setText(text);
}
