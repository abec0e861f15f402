// TWindowTracker: the job statuses behind a main window. It adds the tab 跟踪
// to the window's tabs, gives each result card the command 不感兴趣, marks a
// saved job 已保存 and a dismissed one 不感兴趣, and keeps the tab as the
// store has it. Every read and write of the store runs on the writer thread
// of the window's jobs store (TWindowJobMarks); what comes of it reaches the
// window later on the main thread. Without an open store it marks nothing
// and says so.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "search/USearchHost.h"
#include "store/UJobStatus.h"

class TForm2;
class TJobsStore;
class TTrackerTab;

class TWindowTracker {
 public:
  // Adds the tab 跟踪 to form's tabs, after the others.
  explicit TWindowTracker(TForm2& form);
  ~TWindowTracker();
  TWindowTracker(const TWindowTracker&) = delete;
  TWindowTracker& operator=(const TWindowTracker&) = delete;

  TTrackerTab* Tab() const { return FTab; }

  // Fills the tab anew from the store.
  void Refresh();

  // Main thread: the result page of cards has been appended to the panel:
  // each card gets the command 不感兴趣 after its 保存, while a store is open.
  void Page(const std::vector<TCard>& cards);

  // The card was saved to the list: its job becomes 已保存 unless it has a
  // status. Nothing while the window has no store.
  void Saved(const TCard& card);

  // The card's command 不感兴趣: its job becomes 不感兴趣, and the card says so.
  void Dismiss(const TCard& card);

 private:
  // What to do on the main thread once work on the store has run.
  using TThen = std::function<void(TWindowTracker& tracker)>;
  // Runs work on the writer thread with the store (null when it is not
  // open), then its answer on the main thread unless the window has gone.
  // Returns false, doing nothing, while the window has no store.
  bool OnStore(std::function<TThen(TJobsStore* store)> work);
  // Sets what edit says of job; once the store has it, runs done (main
  // thread) and fills the tab anew. When the store does not take it, says
  // so and leaves the tab as the user left it.
  void Edit(const TJobValues& job, const TStatusEdit& edit, TThen done);
  // Tells text (GBK) in the status line and under the table.
  void Tell(const std::string& text);

  TForm2& FForm;
  TTrackerTab* FTab;  // owned by the window's tabs
};
