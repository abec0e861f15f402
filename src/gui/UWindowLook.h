// The look the window's parts share: fonts, panels, columns and text boxes,
// and the names a widget is found and read out by.
#pragma once

#include <QFont>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Returns the platform's sans-serif at pixelSize, with Chinese fonts named
// for the characters it lacks.
QFont SansFont(int pixelSize);

// Returns a raised panel that hides what lies beneath it.
QFrame* NewPanel(QWidget* parent);

// Returns a tool bar of parent, a panel of a button's height with its names,
// put at the top of column.
QFrame* NewToolBar(QWidget* parent, QVBoxLayout* column, const char* objectName,
                   const char* accessibleNameUtf8);

// Returns a button at the start of bar saying textUtf8, with its names.
QPushButton* NewBarButton(QFrame* bar, const char* textUtf8, const char* objectName,
                          const char* accessibleNameUtf8);

// Returns a vertical layout of parent without margins or spacing.
QVBoxLayout* NewColumn(QWidget* parent);

// Returns a text box that wraps at its width, with a scroll bar always shown.
QPlainTextEdit* NewMemo(QWidget* parent);

// Gives widget the object name tests and tools find it by, and the name a
// screen reader says.
void NameWidget(QWidget* widget, const char* objectName, const char* accessibleNameUtf8);
