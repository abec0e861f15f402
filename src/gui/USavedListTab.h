// TSavedListTab: the third tab, the saved list the user writes notes into,
// and its export as an HTML page. Saving a card appends its block; the export
// writes the list's page to a file the user chooses; closing the window asks
// first while the list holds changes that were not exported.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "values/UCard.h"

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct TWindowBoxes;

class TSavedListTab : public QWidget {
  Q_OBJECT

 public:
  // Builds the tab; boxes (the window's) choose the file, show errors and ask.
  explicit TSavedListTab(const TWindowBoxes& boxes);

  // Appends card's block to the end of the list, the text before it exactly
  // as the user left it, and puts the cursor after it. When the list holds
  // the job already (a line that is the block's link line), adds nothing,
  // puts the cursor on that line and returns false.
  bool AddCard(const TCard& card);

  // Returns the list's text as the program reads it: with CR LF line ends.
  std::string SavedList() const;

  // Returns true when the list holds something to export that differs from
  // the list as last exported.
  bool HasUnexportedList() const;

  // Returns true when the window may close: the list is exported or empty,
  // or the user agreed to lose it (then ClosingAccepted is emitted too).
  bool ConfirmClose();

  // Returns the export's file dialog, creating it when it does not exist yet:
  // a session that never exports never makes it.
  QFileDialog* EnsureExportDialog();

  // The export button (保存) and the list's text box.
  QPushButton* ExportButton;
  QPlainTextEdit* ListBox;
  // Null until EnsureExportDialog creates it.
  QFileDialog* ExportDialog = nullptr;

  // The footer written into exported pages: the default until the notice
  // page sets it.
  std::string FFooterText;

 signals:
  // Emitted when Export has written the list to a file.
  void SavedListExported();
  // Emitted when a close of the window goes ahead: the list is empty,
  // exported, or the user has agreed to lose it.
  void ClosingAccepted();

 private:
  // Exports the list as an HTML file: asks for the file while the text box
  // shows the page, writes the page's bytes (the file is replaced whole or
  // not at all), and shows the list's own text again in every case. An empty
  // list gives a message and no dialog.
  void Export();

  const TWindowBoxes& FBoxes;
  QLabel* FExportHint;
  // The list's text when it was last exported.
  QString FExportedList;
};
