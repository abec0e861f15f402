#include "UStatusLine.h"

#include "UWindowLook.h"
#include "search/USearchHost.h"

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
  NameWidget(this, "statusLine", u8"状态栏");
  setFixedHeight(20);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::red);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setFont(SansFont(20));
}

void TStatusLine::ShowStatus(const std::string& text) {
  const QString shown = text == kSearchEnded ? QString() : QString::fromStdString(text);
  setText(shown);
  emit Shown(shown);
}

void TStatusLine::ShowNote(const std::string& text) {
  setText(QString::fromStdString(text));
}
