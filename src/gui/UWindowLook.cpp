/*
 * Builds the window's shared widgets: each helper creates a Qt widget under the given parent, sets
 * its look and returns it, so the parent owns it. A tool bar is a raised, filled panel of fixed
 * height added to a column. Its buttons sit at a fixed place inside it and use a 16-pixel sans
 * font.
 */
#include "UWindowLook.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QFont SansFont(int pixelSize) {
  QFont font;
  // The later families are tried in order for characters the first one lacks.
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

QFrame* NewToolBar(QWidget* parent, QVBoxLayout* column, const char* objectName,
                   const char* accessibleNameUtf8) {
  QFrame* bar = NewPanel(parent);
  NameWidget(bar, objectName, accessibleNameUtf8);
  // 41 pixels leaves the 25-pixel button, placed at y 8, a margin of 8 pixels above and below it.
  bar->setFixedHeight(41);
  column->addWidget(bar);
  return bar;
}

QPushButton* NewBarButton(QFrame* bar, const char* textUtf8, const char* objectName,
                          const char* accessibleNameUtf8) {
  auto* button = new QPushButton(QString::fromUtf8(textUtf8), bar);
  NameWidget(button, objectName, accessibleNameUtf8);
  button->setGeometry(2, 8, 75, 25);
  button->setFont(SansFont(16));
  return button;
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
