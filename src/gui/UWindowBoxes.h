// TWindowBoxes: the window's modal boxes, which every part that asks or warns
// the user uses and tests replace; by default the export's file dialog and
// the platform's message boxes.
#pragma once

#include <QString>
#include <functional>

struct TWindowBoxes {
  // Returns the file chosen for the export, or an empty text when cancelled.
  std::function<QString()> FChooseExportFile;
  // Shows an error box with text.
  std::function<void(const QString& text)> FShowError;
  // Asks question with Yes and No; returns true for Yes.
  std::function<bool(const QString& question)> FAskYesNo;

  // Runs an event handler; an error escaping it is shown with FShowError and
  // ends only that handler.
  void RunHandler(const std::function<void()>& handler) const;
};
