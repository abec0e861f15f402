// TResultsBar: the bar over the result cards. Its switches (只看新职位,
// 每个职位只显示一次, 按日期排序, 隐藏不感兴趣的职位) and block words (屏蔽词)
// say how the cards are sifted; its count says how many of them show, and a
// line tells of new cards held back while a search adds to a sorted view. It
// holds no cards itself: TResultsSift reads it and applies its answer.
#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "store/USiftSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class TResultsBar : public QWidget {
  Q_OBJECT

 public:
  explicit TResultsBar(QWidget* parent = nullptr);

  // Returns the switches as they stand.
  TSiftSwitches Switches() const;
  // Sets the switches without emitting SwitchesChanged.
  void SetSwitches(const TSiftSwitches& switches);

  // Returns the words of the block list, in the order shown.
  std::vector<std::string> BlockWords() const;
  // Shows words in the block list, each whole, without emitting a change;
  // the words still selected stay selected.
  void SetBlockWords(const std::vector<std::string>& words);
  // Returns the word being typed in the word box (UTF-8, trimmed; empty when
  // none): it hides cards as the listed words do until it is added or erased.
  std::string TypedWord() const;

  // Shows "显示 M / N 个职位".
  void ShowCount(std::size_t shown, std::size_t total);
  // Shows "N个新职位已到，点击显示", or nothing when held is 0.
  void ShowHeld(std::size_t held);

  // The parts, named by their job.
  QCheckBox* FNewOnly;
  QCheckBox* FOncePerJob;
  QCheckBox* FByDate;
  QCheckBox* FHideSetAside;
  QLineEdit* FBlockWordBox;  // a word to add: Enter adds it to the list
  QListWidget* FBlockWordList;
  QPushButton* FRemoveWords;  // removes the words selected in the list
  QPushButton* FHeldCards;    // shows the cards held back
  QLabel* FCount;

  // How long typing pauses before the word typed applies.
  static constexpr int kTypingPauseMs = 400;

 signals:
  // A switch was turned, by a click, the keyboard or an accessible action.
  void SwitchesChanged();
  // The word typed in the word box changed and typing paused, or the box
  // was emptied.
  void TypedWordChanged();
  // The user added word (UTF-8) to the block list; the list shows it.
  void BlockWordAdded(const std::string& word);
  // The user removed words (UTF-8) from the block list; the list no longer
  // shows them.
  void BlockWordsRemoved(const std::vector<std::string>& words);
  // The user asked to see the cards held back.
  void HeldCardsWanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddTypedWord();
  void RemoveSelectedWords();
  // Shows words in the block list, those in selected selected.
  void ShowWords(const std::vector<std::string>& words, const QSet<QString>& selected);

  QTimer* FTypingPause;
};
