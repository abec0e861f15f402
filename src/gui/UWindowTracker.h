// TWindowTracker: the job statuses behind the main window. It keeps the tab
// 跟踪 (TTrackerTab) as the store has it, gives each result card the command
// 不感兴趣, marks a saved job 已保存 and sets the status the user picks for a
// card; the card shows its new status at once. Every
// read and write of the store runs on the writer thread of the search
// session's jobs store (TWindowJobMarks); what comes of it reaches this object
// later on the main thread. Without an open store it marks nothing and says
// so.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/USearchHost.h"
#include "store/UJobStatus.h"

class TBrowserBridge;
class TJobsStore;
class TJobsWriter;
class TSearchSession;
class TStatusLine;
class TTrackerTab;

class TWindowTracker : public QObject {
  Q_OBJECT

 public:
  // Keeps tab filled and edited; reaches the jobs store and the current
  // search's cards through session, tells through status, writes the cards'
  // commands and marks through bridge, and opens a job's address with
  // openJob. The session's writer thread must be joined before this goes:
  // the work this posts there answers this object.
  TWindowTracker(TTrackerTab& tab, const TSearchSession& session, TStatusLine& status,
                 TBrowserBridge& bridge, std::function<void(const QString& address)> openJob);
  ~TWindowTracker() override;
  TWindowTracker(const TWindowTracker&) = delete;
  TWindowTracker& operator=(const TWindowTracker&) = delete;

  TTrackerTab* Tab() const { return &FTab; }

  // Fills the tab anew from the store.
  void Refresh();

  // Main thread: the result page of cards has been appended to the panel:
  // each card gets the command 不感兴趣 after its 保存, while a store is open.
  void Page(const std::vector<TCard>& cards);

  // The card was saved to the list: its job becomes 已保存 unless it has a
  // status, and then the card says so. Nothing while the window has no store.
  void Saved(const TCard& card);

  // The user set the card's job to kind (its command 不感兴趣, or the status
  // menu): the job takes it, and the card's status mark becomes it.
  void SetStatus(const TCard& card, TJobStatusKind kind);

 signals:
  // Emitted once card no of the current search has been marked 不感兴趣.
  void CardSetAside(std::int32_t no);

 private:
  // What to do on the main thread once work on the store has run.
  using TThen = std::function<void(TWindowTracker& tracker)>;
  // What to do once the store has taken an edit; statusChanged: the job's
  // status is another one (or its first) since the edit.
  using TDone = std::function<void(TWindowTracker& tracker, bool statusChanged)>;
  // Returns the writer thread of the session's store; null while none is open.
  TJobsWriter* Writer() const;
  // Runs work on the writer thread with the store (null when it is not
  // open), then its answer on the main thread. Returns false, doing nothing,
  // while the window has no store.
  bool OnStore(std::function<TThen(TJobsStore* store)> work);
  // Sets what edit says of job; once the store has it, runs done (main
  // thread) and fills the tab anew. When the store does not take it, says
  // so and leaves the tab as the user left it.
  void Edit(const TJobValues& job, const TStatusEdit& edit, TDone done);
  // Shows status on card's panel in place of the status it showed, unless a
  // newer search shows another job under the card's number.
  void MarkCard(const TCard& card, const TJobStatus& status);
  // Tells text in the status line and under the table.
  void Tell(const std::string& text);

  TTrackerTab& FTab;  // owned by the window's tabs
  const TSearchSession& FSession;
  TStatusLine& FStatus;
  TBrowserBridge& FBridge;
};
