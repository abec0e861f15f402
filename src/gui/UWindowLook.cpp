#include "UWindowLook.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QFont SansFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QFrame* NewPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Panels float over the browsers; what lies beneath must not show through.
  panel->setAutoFillBackground(true);
  return panel;
}

QVBoxLayout* NewColumn(QWidget* parent) {
  auto* column = new QVBoxLayout(parent);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

QPlainTextEdit* NewMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

void NameWidget(QWidget* widget, const char* objectName, const char* accessibleNameUtf8) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(QString::fromUtf8(accessibleNameUtf8));
}
