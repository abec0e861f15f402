/*
 * Connects the tracker tab and the result cards to the jobs store. Refresh and Edit, and through
 * Edit also Saved and SetStatus, go through OnStore. OnStore runs a work lambda on the store's
 * writer thread and gets back a TThen that runs on the main thread with this tracker. Edit
 * compares the job's status history before and after SetJobStatus to learn whether the status
 * changed, and only then do Saved and SetStatus redraw the card's mark through MarkCard.
 */
#include "UWindowTracker.h"

#include <utility>

#include "UBrowserBridge.h"
#include "USearchSession.h"
#include "UStatusLine.h"
#include "UTrackerTab.h"
#include "UWindowJobMarks.h"
#include "pages/UPageNames.h"
#include "store/UJobsStore.h"
#include "store/UJobsWriter.h"

namespace {

using namespace page_names;

// What the tab or the status line says when the store did not take a change.
std::string NotKept(const std::string& why) {
  return std::string(u8"职位状态未能记录：") + why;
}

}  // namespace

TWindowTracker::TWindowTracker(TTrackerTab& tab, const TSearchSession& session, TStatusLine& status,
                               TBrowserBridge& bridge,
                               std::function<void(const QString& address)> openJob)
    : FTab(tab), FSession(session), FStatus(status), FBridge(bridge) {
  FTab.FWanted = [this] { Refresh(); };
  FTab.FOpenJob = std::move(openJob);
  FTab.Model()->FEdited = [this](const TJobValues& job, const TStatusEdit& edit) {
    // Edits from the table pass no done; the tab is filled anew once the store takes them.
    Edit(job, edit, nullptr);
  };
}

TWindowTracker::~TWindowTracker() {
  // The tab belongs to the window's tabs and may outlive this object.
  FTab.FWanted = nullptr;
  FTab.FOpenJob = nullptr;
  FTab.Model()->FEdited = nullptr;
}

TJobsWriter* TWindowTracker::Writer() const {
  return FSession.FJobMarks ? FSession.FJobMarks->Writer() : nullptr;
}

bool TWindowTracker::OnStore(std::function<TThen(TJobsStore* store)> work) {
  return FSession.FJobMarks &&
         FSession.FJobMarks->OnStore(this, [this, work = std::move(work)](TJobsStore* store) {
           return [this, then = work(store)] {
             if (then) then(*this);
           };
         });
}

void TWindowTracker::Refresh() {
  // The work captures nothing of this because it runs on the writer thread; only the returned
  // lambda touches the tab.
  const bool open = OnStore([](TJobsStore* store) -> TThen {
    if (store == nullptr) {
      return [](TWindowTracker& tracker) {
        tracker.FTab.Tell(QString::fromUtf8(u8"职位记录文件未打开，无法列出跟踪的职位。"));
      };
    }
    try {
      std::vector<TTrackedJob> jobs = TrackedJobs(*store);
      return [jobs = std::move(jobs)](TWindowTracker& tracker) mutable {
        tracker.FTab.SetJobs(std::move(jobs));
      };
    } catch (const TStoreError& failure) {
      const std::string why = failure.what();
      return [why](TWindowTracker& tracker) {
        tracker.FTab.Tell(QString::fromUtf8(u8"职位记录文件暂时无法读取：") +
                          QString::fromStdString(why));
      };
    }
  });
  // False only while there is no writer thread. A store that could not be opened answers instead
  // through the null-store branch above.
  if (!open) FTab.Tell(QString::fromUtf8(u8"职位记录文件未打开，无法列出跟踪的职位。"));
}

void TWindowTracker::Edit(const TJobValues& job, const TStatusEdit& edit, TDone done) {
  // Taken on the main thread before the work is posted, so the recorded day is when the edit was
  // asked for.
  const std::string when = LocalTimeNow();
  const bool open = OnStore([job, edit, when, done](TJobsStore* store) -> TThen {
    std::string problem;
    bool changed = false;
    try {
      if (store == nullptr) {
        problem = u8"职位记录文件未打开。";
      } else {
        // Each change of status adds one to the job's history.
        const std::size_t changes = StatusHistory(*store, job.FSite, job.FUrl).size();
        if (!SetJobStatus(*store, job.FSite, job.FUrl, edit, when)) {
          problem = std::string(u8"职位记录文件中没有这个职位（") + job.FUrl + u8"）。";
        } else {
          // For example, a history of 2 entries that is still 2 after the edit means the job
          // already had that status. changed then stays false, and the card's mark keeps its day.
          changed = StatusHistory(*store, job.FSite, job.FUrl).size() != changes;
        }
      }
    } catch (const TStoreError& failure) {
      problem = std::string(u8"职位记录文件暂时无法写入（") + failure.what() + u8"）。";
    }
    return [problem, changed, done](TWindowTracker& tracker) {
      // The table keeps what the user typed until the store takes it.
      if (!problem.empty()) {
        tracker.Tell(NotKept(problem));
        return;
      }
      if (done) done(tracker, changed);
      // Runs after done, so the table shows what the store now holds.
      tracker.Refresh();
    };
  });
  if (!open) Tell(NotKept(u8"职位记录文件未打开。"));
}

void TWindowTracker::Tell(const std::string& text) {
  FStatus.ShowStatus(text, TStatusKind::Failure);
  FTab.Tell(QString::fromStdString(text));
}

void TWindowTracker::Page(const std::vector<TCard>& cards) {
  if (Writer() == nullptr) return;
  std::vector<std::pair<std::string, std::string>> links;
  for (const TCard& card : cards) {
    // The card's number names both the save link this goes after and the new dismiss link, and
    // onclick sends that number with the dismiss command.
    const std::string no = std::to_string(card.FNo);
    links.emplace_back(kSaveLinkPrefix + no,
                       std::string("<span class=\"cardCommand\">&nbsp;<a id=\"") +
                           kDismissLinkPrefix + no +
                           "\" href=\"javascript:void(null)\" onclick=\"sendCommand2(" + no +
                           ", '" + kDismissCommand + "');\">" + u8"不感兴趣" + "</a></span>");
  }
  FBridge.InsertAfter(links);
}

void TWindowTracker::Saved(const TCard& card) {
  // A window without a store keeps no statuses; its saved list is all.
  if (Writer() == nullptr) return;
  // Only a job without a status becomes 已保存: an edit that names none.
  Edit(JobValuesOf(card), TStatusEdit{}, [card](TWindowTracker& tracker, bool changed) {
    if (changed) tracker.MarkCard(card, TJobStatus{TJobStatusKind::Saved, LocalTimeNow(), ""});
  });
}

void TWindowTracker::SetStatus(const TCard& card, TJobStatusKind kind) {
  Edit(JobValuesOf(card), TStatusEdit{kind, std::nullopt},
       [card, kind](TWindowTracker& tracker, bool changed) {
         // The same status again keeps the card's mark and its day.
         if (changed) tracker.MarkCard(card, TJobStatus{kind, LocalTimeNow(), ""});
         // Emitted even when the status was already set.
         if (IsSetAside(kind)) emit tracker.CardSetAside(card.FNo);
       });
}

void TWindowTracker::MarkCard(const TCard& card, const TJobStatus& status) {
  // A newer search may have shown another job under the card's number.
  const TCard* shown = FSession.FindCard(std::to_string(card.FNo));
  // Number, address and site must all match, so a mark never lands on another job's card.
  if (shown == nullptr || shown->FUrl != card.FUrl || shown->FSite != card.FSite) return;
  TBrowserBridge::TMark mark{kCardPanelPrefix + std::to_string(card.FNo), JobStatusMark(status)};
  // Flagged as a status mark, so it takes the place of the status the card showed before.
  mark.FStatus = true;
  FBridge.AppendMarks({mark});
}
