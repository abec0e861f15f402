// TStatusLine: the line over the window's tabs, where the searches, the
// notice and the saved list tell the user what goes on; red when something
// failed, in the window's own colours otherwise. Every part of the window
// that has something to say holds this line, never the window. A screen
// reader reads the line by its text and hears each change of it.
#pragma once

#include <QLabel>
#include <QPalette>
#include <string>

// What a status text tells: that something failed or was refused, or how
// things go.
enum class TStatusKind { Failure, Info };

class TStatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit TStatusLine(QWidget* parent = nullptr);

  // Shows text as kind says, tells a screen reader, and tells Shown;
  // the end-of-search text kSearchEnded empties the line.
  void ShowStatus(const std::string& text, TStatusKind kind);

  // Shows text as kind says and tells a screen reader, without telling
  // Shown: a passing note that the next status replaces.
  void ShowNote(const std::string& text, TStatusKind kind);

  // Returns what the line shows now.
  TStatusKind Kind() const { return FKind; }

 signals:
  // Emitted each time ShowStatus has set the line, with what it shows.
  void Shown(const QString& text);

 private:
  void Show(const QString& text, TStatusKind kind);

  QPalette FInfoColours;
  QPalette FFailureColours;
  TStatusKind FKind = TStatusKind::Info;
};
