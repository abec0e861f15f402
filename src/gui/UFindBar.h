// TFindBar: find in the search page. Ctrl+F anywhere in the window shows it
// over the search page, on the search tab, with its text selected; Enter
// finds the next match, Shift+Enter the one before, and Close() (Escape,
// through the window) hides it, clears the highlights and gives the page the
// focus back. It says which of how many matches is shown.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;
class QWebEngineView;

class TFindBar : public QWidget {
  Q_OBJECT

 public:
  // Finds in view, whose tab of tabs is parent; none is owned. window takes
  // the Ctrl+F shortcut.
  TFindBar(QWidget* window, QTabWidget* tabs, QWebEngineView* view, QWidget* parent);

  // Shows the bar, on the view's tab, with the find box focused.
  void Open();
  // Hides the bar, clears the highlights and gives the view the focus back.
  void Close();

  QLineEdit* FText;
  QLabel* FFound;

 signals:
  // A find has answered: matches found, the active one (1-based; 0: none).
  void Found(int matches, int active);

 private:
  void Find(bool backward);

  QTabWidget* FTabs;
  QWebEngineView* FView;
};
