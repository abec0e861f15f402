// TStatusLine: the red line over the window's tabs, where the searches, the
// notice and the saved list tell the user what goes on. Every part of the
// window that has something to say holds this line, never the window.
#pragma once

#include <QLabel>
#include <string>

class TStatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit TStatusLine(QWidget* parent = nullptr);

  // Shows text and tells Shown; the end-of-search text kSearchEnded
  // empties the line.
  void ShowStatus(const std::string& text);

  // Shows text without telling Shown: a passing note that the next
  // status replaces.
  void ShowNote(const std::string& text);

 signals:
  // Emitted each time ShowStatus has set the line, with what it shows.
  void Shown(const QString& text);
};
