/*
 * Ties the window's searches to the job store: each search gets a TRememberedSearch recording its
 * pages through one TJobsWriter, and the marks it earns (新, a status, same-job pairs) are appended
 * to the result page through TBrowserBridge. Store callbacks are queued back onto this object with
 * Later before they touch its state. A serial per search, with FNewest the latest handed out, lets
 * answers from a superseded search be dropped. FOpenTrouble and FStoreTrouble carry store problems
 * into the status line; without Open nothing is recorded.
 */
#include "UWindowJobMarks.h"

#include <QMetaObject>
#include <utility>

#include "UBrowserBridge.h"
#include "UStatusLine.h"
#include "pages/UPageNames.h"
#include "search/USiteOutcome.h"

namespace {

// The id of card no's element, which its marks go in.
std::string CardId(std::int32_t no) {
  // Card 7's id is the panel prefix followed by 7.
  return page_names::kCardPanelPrefix + std::to_string(no);
}

}  // namespace

TWindowJobMarks::TWindowJobMarks(TStatusLine& status, TBrowserBridge& bridge)
    : FStatus(status), FBridge(bridge) {}

TWindowJobMarks::~TWindowJobMarks() {
  // Every search ends as closed while the writer still exists; only then is the writer released.
  WindowClosing();
  FWriter.reset();
}

void TWindowJobMarks::WindowClosing() {
  // No tally callback is given, so a closing search sends nothing to the status line.
  for (auto& [host, search] : FSearches) search.FMemory->End({}, nullptr, TSearchEnd::Closed);
  FSearches.clear();
}

// Queued, the call runs at a later turn of the event loop, after the code that made it has
// returned.
void TWindowJobMarks::Later(std::function<void(TWindowJobMarks& marks)> call) {
  // A call still queued when this goes is dropped with it.
  QMetaObject::invokeMethod(
      this, [this, call = std::move(call)] { call(*this); }, Qt::QueuedConnection);
}

void TWindowJobMarks::Open(const std::string& folder) {
  // Replaces any earlier writer; the callback is told how the store opened.
  FWriter = std::make_unique<TJobsWriter>(folder, [this, folder](const TStoreOpening& opening) {
    std::string told, leftOut;
    // Checked in order: moved aside, read-only, written by a newer version, any other problem; a
    // clean opening leaves told empty and shows nothing.
    if (!opening.FMovedTo.empty() && opening.FStore) {
      told = std::string(u8"职位记录文件已损坏，已改名为 ") + opening.FMovedTo +
             u8" 保留，并重新开始记录。";
    } else if (opening.FReadOnly && opening.FStore) {
      // leftOut becomes FOpenTrouble, so a later search's write failure repeats why nothing is
      // recorded; the moved-aside case keeps none because recording starts afresh.
      told = leftOut =
          std::string(u8"职位记录文件只能读取，屏蔽词照常使用；搜索不会记录，新职位无法标记：") +
          opening.FPath;
    } else if (opening.FFault == TStoreFault::Newer) {
      told = leftOut =
          u8"职位记录文件由较新版本的 Korvanta 建立，未作改动，也不会写入；"
          u8"新职位无法标记。";
    } else if (!opening.FProblem.empty()) {
      told = leftOut = u8"职位记录文件无法打开，新职位无法标记：" +
                       (opening.FPath.empty() ? folder : opening.FPath);
    }
    if (told.empty()) return;
    Later([told, leftOut](TWindowJobMarks& marks) {
      marks.FOpenTrouble = leftOut;
      // Moved aside when the newest search met the damage: its line says so
      // in place of a passing trouble.
      if (!marks.FStoreTrouble.empty()) {
        marks.FStoreTrouble = told + u8"本次搜索未记录，新职位无法标记。";
      }
      // With no trouble from the newest search the opening's text shows alone.
      marks.FStatus.ShowStatus(marks.FStoreTrouble.empty() ? told : marks.FStoreTrouble,
                               TStatusKind::Failure);
    });
  });
}

bool TWindowJobMarks::OnStore(QObject* receiver,
                              std::function<std::function<void()>(TJobsStore* store)> work) {
  // Without Open there is no store and work never runs.
  if (!FWriter) return false;
  // The writer is joined before receiver goes, so the answer finds it; an
  // answer still queued then is dropped with it.
  FWriter->Post([receiver, work = std::move(work)](TJobsStore* store) {
    // work runs with the store on the writer's side; the function it returns runs queued on
    // receiver's thread.
    QMetaObject::invokeMethod(receiver, work(store), Qt::QueuedConnection);
  });
  return true;
}

void TWindowJobMarks::BeginSearch(const TWindowSearchHost* search, const TSearchRequest& request) {
  if (!FWriter) return;
  // Each search takes a new serial and becomes the newest; answers for earlier serials are ignored
  // from here on.
  const int serial = ++FNewest;
  // Trouble belongs to one search, so it starts empty for each.
  FStoreTrouble.clear();
  // The store's own reason is ignored: the line repeats FOpenTrouble when the store opened with a
  // known limit, or else a general failure to write.
  auto failed = [this, serial](const std::string&) {
    Later([serial](TWindowJobMarks& marks) {
      marks.StoreFailed(serial,
                        !marks.FOpenTrouble.empty()
                            ? marks.FOpenTrouble
                            : std::string(u8"职位记录文件暂时无法写入（被其他程序占用、磁盘已满"
                                          u8"或无法读写），本次搜索未记录，新职位无法标记。"));
    });
  };
  // A page handed over is in the result panel: shown.
  FSearches[search] = TSearch{
      serial,
      std::make_unique<TRememberedSearch>(FWriter.get(), request, failed, TShowing::AsHandedOver),
      {}};
}

void TWindowJobMarks::StoreFailed(int serial, const std::string& told) {
  // A failure of a superseded search changes nothing on screen.
  if (serial != FNewest) return;
  // What the store said of earlier pages cannot be trusted alone.
  FBridge.RemoveMarks(u8"新");
  // Troubles of one search add up, joined by a space.
  FStoreTrouble = FStoreTrouble.empty() ? told : FStoreTrouble + " " + told;
  FStatus.ShowStatus(told, TStatusKind::Failure);
  emit MarksLeftOut();
}

bool TWindowJobMarks::MarksComing() const {
  // True only while the newest search is still running and has met no trouble; an ended search is
  // erased, so then it is false.
  for (const auto& [host, search] : FSearches) {
    if (search.FSerial == FNewest) return FStoreTrouble.empty();
  }
  return false;
}

void TWindowJobMarks::Page(const TWindowSearchHost* search, const std::vector<TCard>& cards) {
  const auto found = FSearches.find(search);
  if (found == FSearches.end()) return;
  const int serial = found->second.FSerial;
  // sameAs holds one entry per card, the number of the card that is the same job, or 0 for none;
  // the callback later brings the store's 新 and status marks.
  const std::vector<std::int32_t> sameAs =
      found->second.FMemory->Page(cards, [this, serial](const std::vector<TCardMark>& marked) {
        std::vector<TBrowserBridge::TMark> marks;
        for (const TCardMark& card : marked) {
          if (card.FMark.FNew) marks.push_back({CardId(card.FNo), u8"新"});
          if (card.FStatus) {
            marks.push_back({CardId(card.FNo), JobStatusMark(*card.FStatus), 0, true});
          }
        }
        Later([serial, marks, marked](TWindowJobMarks& window) {
          // Marks for a superseded search arrive too late and are dropped.
          if (serial != window.FNewest) return;
          window.AddMarks(serial, marks);
          emit window.CardsRemembered(marked);
          emit window.CardsMarked();
        });
      });
  // The sites are kept for the whole search, so a pair can name a card from an earlier page.
  std::map<std::int32_t, std::string>& sites = found->second.FSites;
  std::vector<TBrowserBridge::TMark> marks;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::int32_t no = cards[i].FNo;
    sites[no] = cards[i].FSite;
    // A card with no twin gets no same-job mark.
    if (sameAs[i] == 0) continue;
    // Both cards of the pair: each names the other's site and leads to it.
    marks.push_back({CardId(no), std::string(u8"同 ") + sites[sameAs[i]], sameAs[i]});
    marks.push_back({CardId(sameAs[i]), std::string(u8"同 ") + cards[i].FSite, no});
  }
  // AddMarks checks the serial itself; the signals also go out only for the newest search.
  AddMarks(serial, marks);
  if (serial != FNewest) return;
  emit SameJobsFound(cards, sameAs);
  emit CardsMarked();
}

void TWindowJobMarks::EndSearch(const TWindowSearchHost* search,
                                const std::vector<TSiteOutcome>& outcomes) {
  const auto found = FSearches.find(search);
  if (found == FSearches.end()) return;
  const int serial = found->second.FSerial;
  // The failure summary is taken now, while outcomes still exists, and the callback carries the
  // copy.
  const std::string sites = FailureSummary(outcomes);
  found->second.FMemory->End(outcomes, [this, serial, sites](const TSearchTally& tally) {
    // For 12 jobs of which 3 are new this reads 搜索完成，12个职位中有3个新职位。
    const std::string count = std::string(u8"搜索完成，") + std::to_string(tally.FJobs) +
                              std::string(u8"个职位中有") + std::to_string(tally.FNewJobs) +
                              u8"个新职位。";
    Later([serial, sites, count, remembered = tally.FRemembered](TWindowJobMarks& marks) {
      if (serial != marks.FNewest) return;
      // Recorded without trouble: the count replaces the line only when no site failed.
      if (remembered && marks.FStoreTrouble.empty()) {
        // The sites' failures stay as the search left them.
        if (sites.empty()) marks.FStatus.ShowStatus(count, TStatusKind::Info);
        return;
      }
      // Otherwise the sites' failures, if any, come before the store's trouble.
      marks.FStatus.ShowStatus(
          sites.empty() ? marks.FStoreTrouble : sites + " " + marks.FStoreTrouble,
          TStatusKind::Failure);
    });
  });
  // The entry goes at once; the callback needs only the serial it captured.
  FSearches.erase(found);
}

void TWindowJobMarks::StopSearch(const TWindowSearchHost* search) {
  const auto found = FSearches.find(search);
  if (found == FSearches.end()) return;
  // Stopped with no tally callback, so a stopped search puts no count on the line.
  found->second.FMemory->End({}, nullptr, TSearchEnd::Stopped);
  FSearches.erase(found);
}

void TWindowJobMarks::AddMarks(int serial, const std::vector<TBrowserBridge::TMark>& marks) {
  // Marks of a superseded search, or none at all, never reach the page.
  if (serial != FNewest || marks.empty()) return;
  FBridge.AppendMarks(marks);
}
