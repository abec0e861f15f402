// TWindowTracker: the job statuses behind the main window. It keeps the tab
// 跟踪 (TTrackerTab) as the store has it, gives each result card the command
// 不感兴趣, and marks a saved job 已保存 and a dismissed one 不感兴趣. Every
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
  // status. Nothing while the window has no store.
  void Saved(const TCard& card);

  // The card's command 不感兴趣: its job becomes 不感兴趣, and the card says so.
  void Dismiss(const TCard& card);

 signals:
  // Emitted once card no of the current search has been marked 不感兴趣.
  void CardSetAside(std::int32_t no);

 private:
  // What to do on the main thread once work on the store has run.
  using TThen = std::function<void(TWindowTracker& tracker)>;
  // Returns the writer thread of the session's store; null while none is open.
  TJobsWriter* Writer() const;
  // Runs work on the writer thread with the store (null when it is not
  // open), then its answer on the main thread. Returns false, doing nothing,
  // while the window has no store.
  bool OnStore(std::function<TThen(TJobsStore* store)> work);
  // Sets what edit says of job; once the store has it, runs done (main
  // thread) and fills the tab anew. When the store does not take it, says
  // so and leaves the tab as the user left it.
  void Edit(const TJobValues& job, const TStatusEdit& edit, TThen done);
  // Tells text in the status line and under the table.
  void Tell(const std::string& text);

  TTrackerTab& FTab;  // owned by the window's tabs
  const TSearchSession& FSession;
  TStatusLine& FStatus;
  TBrowserBridge& FBridge;
};
