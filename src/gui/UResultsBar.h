// TResultsBar: the bar over the result cards. Its switches (只看新职位,
// 每个职位只显示一次, 按日期排序, 隐藏不感兴趣的职位) and block words (屏蔽词)
// say how the cards are sifted; its count says how many of them show. It
// holds no cards itself: TResultsSift reads it and applies its answer.
#pragma once

#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "store/USiftSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TResultsBar : public QWidget {
  Q_OBJECT

 public:
  explicit TResultsBar(QWidget* parent = nullptr);

  // Returns the switches as they stand.
  TSiftSwitches Switches() const;
  // Sets the switches without emitting SwitchesChanged.
  void SetSwitches(const TSiftSwitches& switches);

  // Returns the block words of the words box: its text split at
  // commas, ideographic commas and semicolons, each trimmed, empty ones left out.
  std::vector<std::string> BlockWords() const;
  // Shows words in the words box without emitting BlockWordsChanged.
  void SetBlockWords(const std::vector<std::string>& words);

  // Shows "显示 M / N 个职位".
  void ShowCount(std::size_t shown, std::size_t total);

  // The parts, named by their job.
  QCheckBox* FNewOnly;
  QCheckBox* FOncePerJob;
  QCheckBox* FByDate;
  QCheckBox* FHideSetAside;
  QLineEdit* FBlockWordsBox;
  QLabel* FCount;

 signals:
  // The user turned a switch.
  void SwitchesChanged();
  // The user changed the block words and left the box or pressed Enter.
  void BlockWordsChanged();

 private:
  // The words as last set or announced: leaving the box unchanged says nothing.
  std::vector<std::string> FWordsShown;
};
