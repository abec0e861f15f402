#include "UResultsSift.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "UResultsBar.h"
#include "pages/UPageNames.h"
#include "store/UJobsStore.h"
#include "store/USiftSettings.h"
#include "web/UCodePage.h"

using korvanta::Gbk;
using korvanta::Utf8ToGbk;

namespace {

// Runs call on receiver's thread later, unless receiver has gone.
template <typename TReceiver>
void Later(TReceiver* receiver, std::function<void(TReceiver& receiver)> call) {
  QPointer<TReceiver> alive(receiver);
  QMetaObject::invokeMethod(
      receiver,
      [alive, call = std::move(call)] {
        if (alive) call(*alive);
      },
      Qt::QueuedConnection);
}

}  // namespace

TResultsSift::TResultsSift(TResultsBar* bar, QWebEngineView* view, TTell tell, QObject* parent)
    : QObject(parent), FBar(bar), FView(view), FTell(std::move(tell)) {
  connect(FBar, &TResultsBar::SwitchesChanged, this, [this] {
    KeepSwitches();
    ApplySoon();
  });
  connect(FBar, &TResultsBar::BlockWordsChanged, this, [this] {
    KeepBlockWords();
    ApplySoon();
  });
}

void TResultsSift::UseStore(TPost post) {
  FPost = std::move(post);
  FPost([self = QPointer<TResultsSift>(this)](TJobsStore* store) {
    if (store == nullptr) return;  // the store's opening has told why
    try {
      const TSiftSwitches switches = SiftSwitches(*store);
      const std::vector<std::string> words = BlockWords(*store);
      if (!self) return;
      Later<TResultsSift>(self, [switches, words](TResultsSift& sift) {
        sift.FBar->SetSwitches(switches);
        sift.FBar->SetBlockWords(words);
        sift.ApplySoon();
      });
    } catch (const TStoreError& failure) {
      const std::string told =
          Gbk(u8"未能读取保存的屏蔽词和筛选设置：") + Utf8ToGbk(failure.what());
      if (self) Later<TResultsSift>(self, [told](TResultsSift& sift) { sift.FTell(told); });
    }
  });
}

void TResultsSift::KeepSwitches() {
  if (!FPost) return;
  const TSiftSwitches switches = FBar->Switches();
  FPost([self = QPointer<TResultsSift>(this), switches](TJobsStore* store) {
    try {
      if (store != nullptr) KeepSiftSwitches(*store, switches);
    } catch (const TStoreError& failure) {
      const std::string told = Gbk(u8"筛选设置未能保存：") + Utf8ToGbk(failure.what());
      if (self) Later<TResultsSift>(self, [told](TResultsSift& sift) { sift.FTell(told); });
    }
  });
}

void TResultsSift::KeepBlockWords() {
  const std::vector<std::string> words = FBar->BlockWords();
  if (!FPost) return;
  FPost([self = QPointer<TResultsSift>(this), words](TJobsStore* store) {
    // Without a store the words still hide cards in this window.
    try {
      if (store != nullptr) SetBlockWords(*store, words);
    } catch (const TStoreError& failure) {
      const std::string told = Gbk(u8"屏蔽词未能保存，仅在本次有效：") + Utf8ToGbk(failure.what());
      if (self) Later<TResultsSift>(self, [told](TResultsSift& sift) { sift.FTell(told); });
    }
  });
}

void TResultsSift::StartSearch(const std::string& day) {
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
  if (FBar->Switches().FOncePerJob) ApplySoon();
}

void TResultsSift::NoteNew(const std::vector<std::pair<std::int32_t, bool>>& marks) {
  for (const auto& [no, isNew] : marks) {
    const auto found = FIndex.find(no);
    if (found != FIndex.end()) FMarks[found->second].FNew = isNew;
  }
  if (FBar->Switches().FNewOnly) ApplySoon();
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
  const TSiftSwitches switches = FBar->Switches();
  TSiftFilter filter;
  filter.FNewOnly = switches.FNewOnly;
  filter.FOncePerJob = switches.FOncePerJob;
  filter.FByDate = switches.FByDate;
  for (const std::string& word : FBar->BlockWords()) filter.FBlockWords.push_back(Utf8ToGbk(word));
  FShown = Sift(FCards, FMarks, filter, FDay);
  FBar->ShowCount(FShown.FVisible.size(), FShown.FTotal);
  const bool asked =
      filter.FNewOnly || filter.FOncePerJob || filter.FByDate || !filter.FBlockWords.empty();
  // Cards come into the panel shown and in order: with nothing asked and
  // nothing sifted before, the page already shows the answer.
  if (asked || FSifted) {
    FView->page()->runJavaScript(SiftScript(FShown), QWebEngineScript::ApplicationWorld);
  }
  FSifted = asked;
  emit Applied();
}

QString TResultsSift::SiftScript(const TSifted& sifted) {
  QString numbers;
  numbers.reserve(static_cast<int>(sifted.FVisible.size()) * 6);
  for (std::int32_t no : sifted.FVisible) {
    if (!numbers.isEmpty()) numbers += QLatin1Char(',');
    numbers += QString::number(no);
  }
  // Each card shown or hidden as the answer says (only those that change are
  // touched), then the shown ones put in order: a card that does not follow
  // the one shown before it (hidden cards between) is moved after it, so a
  // search's cards in their own order move none.
  return QStringLiteral(
             "(function (shown) {"
             " var panel = document.getElementById('%1'); if (!panel) return;"
             " var cards = panel.getElementsByClassName('contentPanel');"
             " var show = new Set(shown.map(function (n) { return '%2' + n; }));"
             " for (var i = 0; i < cards.length; ++i) {"
             "  var hide = !show.has(cards[i].id);"
             "  if (cards[i].hidden !== hide) cards[i].hidden = hide;"
             " }"
             " function isCard(e) { return e && e.classList.contains('contentPanel'); }"
             " var last = null;"
             " for (var i = 0; i < shown.length; ++i) {"
             "  var card = document.getElementById('%2' + shown[i]);"
             "  if (!card || card.parentElement !== panel) continue;"
             "  var before = card.previousElementSibling;"
             "  while (isCard(before) && before.hidden) before = before.previousElementSibling;"
             "  if (last === null ? isCard(before) : before !== last)"
             "   panel.insertBefore(card, last === null ? cards[0] : last.nextSibling);"
             "  last = card;"
             " }"
             "})([%3]);")
      .arg(QString::fromLatin1(page_names::kResultPanel),
           QString::fromLatin1(page_names::kCardPanelPrefix), numbers);
}
