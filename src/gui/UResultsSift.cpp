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

TResultsSift::TResultsSift(TResultsBar& bar, TBrowserBridge& bridge, TStatusLine& status,
                           TWindowJobMarks& marks, QObject* parent)
    : QObject(parent), FBar(bar), FBridge(bridge), FStatus(status), FJobMarks(marks) {
  connect(&FBar, &TResultsBar::SwitchesChanged, this, [this] {
    FKeptSwitches.reset();
    KeepSwitches();
    ApplySoon();
  });
  connect(&FBar, &TResultsBar::BlockWordsChanged, this, [this] {
    KeepBlockWords();
    ApplySoon();
  });
}

void TResultsSift::ReadKept() {
  FJobMarks.OnStore(this, [this](TJobsStore* store) -> std::function<void()> {
    if (store == nullptr) return [] {};  // the store's opening has told why
    try {
      const TSiftSwitches switches = SiftSwitches(*store);
      const std::vector<std::string> words = BlockWords(*store);
      return [this, switches, words] {
        if (FKeptSwitches) {
          ShowNewOnlyOver(switches);
        } else {
          FBar.SetSwitches(switches);
        }
        FBar.SetBlockWords(words);
        ApplySoon();
      };
    } catch (const TStoreError& failure) {
      const std::string told = std::string(u8"未能读取保存的屏蔽词和筛选设置：") + failure.what();
      return [this, told] { FStatus.ShowStatus(told); };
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
          return [this, told] { FStatus.ShowStatus(told); };
        }
      });
}

void TResultsSift::KeepSwitches() {
  Keep([switches = FBar.Switches()](TJobsStore& store) { KeepSiftSwitches(store, switches); },
       u8"筛选设置未能保存，仅在本次有效：");
}

void TResultsSift::KeepBlockWords() {
  Keep([words = FBar.BlockWords()](TJobsStore& store) { SetBlockWords(store, words); },
       u8"屏蔽词未能保存，仅在本次有效：");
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
  FIndex.clear();
  // The panel has been emptied: nothing is hidden or moved.
  FSifted = false;
  ApplySoon();
}

void TResultsSift::AddCards(const std::vector<TCard>& cards) {
  for (const TCard& card : cards) {
    FIndex[card.FNo] = FCards.size();
    FCards.push_back(card);
    FMarks.push_back(TSiftMark{});
  }
  ApplySoon();
}

void TResultsSift::NoteSameAs(const std::vector<TCard>& cards,
                              const std::vector<std::int32_t>& sameAs) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto found = FIndex.find(cards[i].FNo);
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
  }
  const TSiftSwitches switches = FBar.Switches();
  if (switches.FNewOnly || switches.FHideSetAside) ApplySoon();
}

void TResultsSift::NoteSetAside(std::int32_t no) {
  const auto found = FIndex.find(no);
  if (found == FIndex.end()) return;
  const TCard& dismissed = FCards[found->second];
  for (std::size_t i = 0; i < FCards.size(); ++i) {
    const TCard& card = FCards[i];
    if ((card.FSite == dismissed.FSite && card.FUrl == dismissed.FUrl) || FMarks[i].FSameAs == no ||
        card.FNo == FMarks[found->second].FSameAs) {
      FMarks[i].FSetAside = true;
    }
  }
  if (FBar.Switches().FHideSetAside) ApplySoon();
}

void TResultsSift::ApplySoon() {
  if (FApplyQueued) return;
  FApplyQueued = true;
  QTimer::singleShot(0, this, [this] {
    FApplyQueued = false;
    Apply();
  });
}

void TResultsSift::Apply() {
  TSiftFilter filter;
  static_cast<TSiftSwitches&>(filter) = FBar.Switches();
  for (const std::string& word : FBar.BlockWords()) filter.FBlockWords.push_back(word);
  FShown = Sift(FCards, FMarks, filter, FDay);
  FBar.ShowCount(FShown.FVisible.size(), FShown.FTotal);
  // Cards come into the panel shown and in order (their numbers'): when the
  // answer is every card in order and nothing was sifted before, the page
  // already shows it.
  const bool sifted = FShown.FVisible.size() != FCards.size() ||
                      !std::is_sorted(FShown.FVisible.begin(), FShown.FVisible.end());
  if (sifted || FSifted) FBridge.ShowCardsOnly(FShown.FVisible);
  FSifted = sifted;
  emit Applied();
}
