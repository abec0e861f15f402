/*
 * Sifts the current search's result cards as the results bar asks and tells the page which cards
 * show, in what order. Bar signals release held cards or edit the block list, then re-sift. Store
 * work goes through FJobMarks.OnStore: the first lambda gets the store, or null without one, and
 * returns a closure that then touches the bar or status line. FCards, FMarks and FMarksDue run in
 * parallel, and FIndex maps a card number to their shared position. StartSearch clears all of
 * them, so it comes before a search's AddCards.
 */
#include "UResultsSift.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "UBrowserBridge.h"
#include "UResultsBar.h"
#include "UStatusLine.h"
#include "UWindowJobMarks.h"
#include "store/UJobStatus.h"
#include "store/UJobsStore.h"
#include "store/USiftSettings.h"

namespace {

// Whether switches hide cards by what the jobs store says of them (set
// aside, or a copy of a job shown earlier on another site).
bool WaitsForMarks(const TSiftSwitches& switches) {
  return switches.FHideSetAside || switches.FOncePerJob;
}

}  // namespace

TResultsSift::TResultsSift(TResultsBar& bar, TBrowserBridge& bridge, TStatusLine& status,
                           TWindowJobMarks& marks, QObject* parent)
    : QObject(parent), FBar(bar), FBridge(bridge), FStatus(status), FJobMarks(marks) {
  // The one-search 只看新职位 override is dropped first, so KeepSwitches stores the switches exactly as
  // the user now set them.
  connect(&FBar, &TResultsBar::SwitchesChanged, this, [this] {
    FKeptSwitches.reset();
    KeepSwitches();
    ReleaseCards();
  });
  connect(&FBar, &TResultsBar::TypedWordChanged, this, [this] { ReleaseCards(); });
  // The bar already shows the new word, so ReleaseCards can re-sift at once without waiting for
  // the store's answer.
  connect(&FBar, &TResultsBar::BlockWordAdded, this, [this](const std::string& word) {
    EditBlockWords([word](TJobsStore& store) { AddBlockWord(store, word); });
    ReleaseCards();
  });
  connect(&FBar, &TResultsBar::BlockWordsRemoved, this,
          [this](const std::vector<std::string>& words) {
            EditBlockWords([words](TJobsStore& store) {
              for (const std::string& word : words) RemoveBlockWord(store, word);
            });
            ReleaseCards();
          });
  connect(&FBar, &TResultsBar::HeldCardsWanted, this, [this] { ReleaseCards(); });
}

void TResultsSift::ReadKept() {
  FJobMarks.OnStore(this, [this](TJobsStore* store) -> std::function<void()> {
    if (store == nullptr) return [] {};  // the store's opening has told why
    try {
      const TSiftSwitches switches = SiftSwitches(*store);
      const std::vector<std::string> words = BlockWords(*store);
      return [this, switches, words] {
        // While a one-search 只看新职位 is in force, the switches read become the kept ones and 只看新职位
        // stays ticked over them.
        if (FKeptSwitches) {
          ShowNewOnlyOver(switches);
        } else {
          FBar.SetSwitches(switches);
        }
        // While an edit is unanswered, the list read may predate it, and showing it would undo the
        // user's word.
        if (FWordEditsOnTheWay == 0) FBar.SetBlockWords(words);
        ApplySoon();
      };
    } catch (const TStoreError& failure) {
      const std::string told = std::string(u8"未能读取保存的屏蔽词和筛选设置：") + failure.what();
      return [this, told] { FStatus.ShowStatus(told, TStatusKind::Failure); };
    }
  });
}

void TResultsSift::Keep(std::function<void(TJobsStore& store)> keep, const char* notKeptUtf8) {
  FJobMarks.OnStore(
      this,
      [this, keep = std::move(keep), notKeptUtf8](TJobsStore* store) -> std::function<void()> {
        if (store == nullptr) return [] {};  // the store's opening has told why
        try {
          keep(*store);
          return [] {};
        } catch (const TStoreError& failure) {
          const std::string told = std::string(notKeptUtf8) + failure.what();
          return [this, told] { FStatus.ShowStatus(told, TStatusKind::Failure); };
        }
      });
}

void TResultsSift::KeepSwitches() {
  // The switches are copied here, before the job is handed on, so the store lambda never reads the
  // bar.
  Keep([switches = FBar.Switches()](TJobsStore& store) { KeepSiftSwitches(store, switches); },
       u8"筛选设置未能保存，仅在本次有效：");
}

void TResultsSift::EditBlockWords(std::function<void(TJobsStore& store)> edit) {
  const bool sent = FJobMarks.OnStore(
      this, [this, edit = std::move(edit)](TJobsStore* store) -> std::function<void()> {
        // The counter was raised when the job was sent, so every outcome, a null store included,
        // must lower it.
        if (store == nullptr) return [this] { --FWordEditsOnTheWay; };
        try {
          edit(*store);
          const std::vector<std::string> words = BlockWords(*store);
          return [this, words] {
            // Only the last of overlapping answers shows the list. With two edits sent the count
            // is 2: the first answer drops it to 1 and returns, and the second drops it to 0 and
            // shows the store's list, which holds both edits.
            if (--FWordEditsOnTheWay > 0) return;
            FBar.SetBlockWords(words);
            ApplySoon();
          };
        } catch (const TStoreError& failure) {
          const std::string told = std::string(u8"屏蔽词未能保存，仅在本次有效：") + failure.what();
          return [this, told] {
            --FWordEditsOnTheWay;
            FStatus.ShowStatus(told, TStatusKind::Failure);
          };
        }
      });
  // The edit is counted only when OnStore reports it sent, since only then does an answer come
  // back to lower the count.
  if (sent) ++FWordEditsOnTheWay;
}

void TResultsSift::ReadBlockWords() {
  FJobMarks.OnStore(this, [this](TJobsStore* store) -> std::function<void()> {
    if (store == nullptr) return [] {};
    try {
      const std::vector<std::string> words = BlockWords(*store);
      return [this, words] {
        if (FWordEditsOnTheWay > 0) return;
        FBar.SetBlockWords(words);
        ApplySoon();
      };
    } catch (const TStoreError& failure) {
      const std::string told = std::string(u8"未能读取保存的屏蔽词：") + failure.what();
      return [this, told] { FStatus.ShowStatus(told, TStatusKind::Failure); };
    }
  });
}

void TResultsSift::ShowNewOnlyOver(const TSiftSwitches& kept) {
  FKeptSwitches = kept;
  TSiftSwitches newOnly = kept;
  newOnly.FNewOnly = true;
  FBar.SetSwitches(newOnly);
}

void TResultsSift::NewOnlyForNextSearch() {
  FNewOnlyNext = true;
}

void TResultsSift::StartSearch(const std::string& day) {
  // The kept switches are restored before a pending override is laid over them, so an earlier
  // override never becomes the kept switches.
  if (FKeptSwitches) {
    FBar.SetSwitches(*FKeptSwitches);
    FKeptSwitches.reset();
  }
  if (FNewOnlyNext) {
    FNewOnlyNext = false;
    ShowNewOnlyOver(FBar.Switches());
  }
  FDay = day;
  FCards.clear();
  FMarks.clear();
  FMarksDue.clear();
  FIndex.clear();
  // With the limit at 0, cards stay held until AddCards or ReleaseCards raises it.
  FReleasedUpTo = 0;
  FAwaitingMarks = 0;
  FShown = TSifted{};
  // The panel has been emptied: nothing is hidden or moved.
  FSifted = false;
  ReadBlockWords();
  ApplySoon();
}

void TResultsSift::AddCards(const std::vector<TCard>& cards) {
  // MarksComing is asked once for the whole page, and each card records whether its marks are
  // still expected.
  const bool marksDue = FJobMarks.MarksComing();
  for (const TCard& card : cards) {
    FIndex[card.FNo] = FCards.size();
    FCards.push_back(card);
    FMarks.push_back(TSiftMark{});
    FMarksDue.push_back(marksDue);
  }
  // Sorted by date, a new card may belong above those on screen: once cards
  // show, or are about to once their marks come, the new ones wait rather
  // than push the others down. Anywhere else they come after the cards
  // shown, out of the way.
  const bool cardsShow = !FShown.FVisible.empty() || FAwaitingMarks > 0;
  // Sorted by date with cards 1–10 on screen, a new page 11–20 leaves the limit at 10, and Apply
  // holds those ten back. Unsorted, the limit becomes 20. The last card's number is taken as the
  // highest.
  if (!(FBar.Switches().FByDate && cardsShow) && !FCards.empty()) {
    FReleasedUpTo = FCards.back().FNo;
  }
  // At once, not on the next turn: the page has just been handed the cards
  // in their own order, and the answer must follow before it shows them so.
  Apply();
}

void TResultsSift::ReleaseCards() {
  // Raising the limit to the last card's number lets every card past the held partition in Apply.
  if (!FCards.empty()) FReleasedUpTo = FCards.back().FNo;
  ApplySoon();
}

void TResultsSift::NoteSameAs(const std::vector<TCard>& cards,
                              const std::vector<std::int32_t>& sameAs) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto found = FIndex.find(cards[i].FNo);
    // sameAs[i] belongs to cards[i]. Cards missing from the index are skipped.
    if (found != FIndex.end()) FMarks[found->second].FSameAs = sameAs[i];
  }
  if (FBar.Switches().FOncePerJob) ApplySoon();
}

void TResultsSift::NoteRemembered(const std::vector<TCardMark>& marked) {
  for (const TCardMark& card : marked) {
    const auto found = FIndex.find(card.FNo);
    if (found == FIndex.end()) continue;
    FMarks[found->second].FNew = card.FMark.FNew;
    FMarks[found->second].FSetAside = IsSetAside(card.FStatus);
    // Clearing the due flag stops Apply from withholding this card while it waits for marks.
    FMarksDue[found->second] = false;
  }
  const TSiftSwitches switches = FBar.Switches();
  if (switches.FNewOnly || WaitsForMarks(switches)) ApplySoon();
}

void TResultsSift::NoteMarksLeftOut() {
  // The store has failed, so every card stops waiting and shows with its marks as they stand.
  std::fill(FMarksDue.begin(), FMarksDue.end(), false);
  if (WaitsForMarks(FBar.Switches())) ApplySoon();
}

void TResultsSift::NoteSetAside(std::int32_t no) {
  const auto found = FIndex.find(no);
  if (found == FIndex.end()) return;
  const TCard& dismissed = FCards[found->second];
  for (std::size_t i = 0; i < FCards.size(); ++i) {
    const TCard& card = FCards[i];
    // A card joins the dismissed job when it has the same site and URL, when it is a copy of the
    // dismissed card, or when it is the card the dismissed one copies. A sibling copy of that same
    // earlier card is not matched.
    if ((card.FSite == dismissed.FSite && card.FUrl == dismissed.FUrl) || FMarks[i].FSameAs == no ||
        card.FNo == FMarks[found->second].FSameAs) {
      FMarks[i].FSetAside = true;
    }
  }
  if (FBar.Switches().FHideSetAside) ApplySoon();
}

void TResultsSift::ApplySoon() {
  // Calls made before the event loop turns share one Apply.
  if (FApplyQueued) return;
  FApplyQueued = true;
  QTimer::singleShot(0, this, [this] {
    FApplyQueued = false;
    Apply();
  });
}

void TResultsSift::Apply() {
  TSiftFilter filter;
  // The switches are assigned through the TSiftSwitches base part of the filter.
  static_cast<TSiftSwitches&>(filter) = FBar.Switches();
  for (const std::string& word : FBar.BlockWords()) filter.FBlockWords.push_back(word);
  const std::string typed = FBar.TypedWord();
  // A word still being typed hides cards just as listed block words do.
  if (!typed.empty()) filter.FBlockWords.push_back(typed);
  FShown = Sift(FCards, FMarks, filter, FDay);
  // A card whose marks may still hide it waits for them.
  FAwaitingMarks = 0;
  if (WaitsForMarks(filter)) {
    const auto due = std::remove_if(
        FShown.FVisible.begin(), FShown.FVisible.end(),
        [this](std::int32_t no) { return static_cast<bool>(FMarksDue[FIndex.at(no)]); });
    FAwaitingMarks = static_cast<std::size_t>(FShown.FVisible.end() - due);
    FShown.FVisible.erase(due, FShown.FVisible.end());
  }
  const auto held = std::stable_partition(FShown.FVisible.begin(), FShown.FVisible.end(),
                                          [this](std::int32_t no) { return no <= FReleasedUpTo; });
  FBar.ShowHeld(static_cast<std::size_t>(FShown.FVisible.end() - held));
  FShown.FVisible.erase(held, FShown.FVisible.end());
  FBar.ShowCount(FShown.FVisible.size(), FShown.FTotal);
  // Cards come into the panel shown and in order (their numbers'): when the
  // answer is every card in order and nothing was sifted before, the page
  // already shows it.
  const bool sifted = FShown.FVisible.size() != FCards.size() ||
                      !std::is_sorted(FShown.FVisible.begin(), FShown.FVisible.end());
  // Five cards shown as 1..5 with nothing sifted before send no script. When the previous answer
  // did sift, the full list must still be sent to undo the earlier hiding.
  if (sifted || FSifted) FBridge.ShowCardsOnly(FShown.FVisible);
  FSifted = sifted;
  emit Applied();
}
