// TQuickViewPanel: the panel over the search page that shows a job page's
// description as plain text. Showing a card opens the panel at once with a
// loading text and reads the job page on a thread the panel owns; the answer
// replaces the text unless a later quick view started or the read was
// stopped (关闭, another quick view, a new search), which the text then says.
#pragma once

#include <QFrame>
#include <cstdint>

#include "values/UCard.h"
#include "web/UFetchLimits.h"
#include "web/UFetchThreads.h"

class QPlainTextEdit;
class QPushButton;
struct TQuickViewPage;

class TQuickViewPanel : public QFrame {
  Q_OBJECT

 public:
  // Builds the panel, hidden, floating over parent; page, the widget under
  // it (none: nothing), takes the focus back when it closes.
  explicit TQuickViewPanel(QWidget* parent, QWidget* page = nullptr);
  // Stops the read in progress and joins its thread.
  ~TQuickViewPanel() override;

  // Opens the panel and reads card's job page; a card of no known site leaves
  // the panel with the text it had.
  void ShowCard(const TCard& card);

  // Stops the read in progress, if any; the text says so.
  void Stop();

  // Hides the panel and stops its read; the text box keeps its text. The
  // page takes the focus back first, as it had it, without moving.
  void Close();

  // The close button (关闭) and the description's text box.
  QPushButton* CloseButton;
  QPlainTextEdit* TextBox;

  // The limits of the job page's read (QuickViewLimits); tests shorten them.
  TFetchLimits FLimits;

 private:
  // Shows what the quick view numbered view made of its job page, unless a
  // later quick view has started or it was stopped since.
  void ShowPage(std::uint64_t view, const TQuickViewPage& detail);

  // The number of the latest quick view, and its read while it runs (0: none).
  std::uint64_t FViewNo = 0;
  QWidget* FPage;
  TFetchThreads::TJob FJob = 0;
  // Last, so that it goes first: its threads post to the panel until joined.
  TFetchThreads FFetches;
};
