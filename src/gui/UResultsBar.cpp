#include "UResultsBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "UWindowLook.h"

TResultsBar::TResultsBar(QWidget* parent) : QWidget(parent) {
  NameWidget(this, "resultsBar", u8"结果筛选栏");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  FNewOnly = new QCheckBox(QString::fromUtf8(u8"只看新职位"), this);
  NameWidget(FNewOnly, "newOnly", u8"只看新职位");
  FOncePerJob = new QCheckBox(QString::fromUtf8(u8"每个职位只显示一次"), this);
  NameWidget(FOncePerJob, "oncePerJob", u8"每个职位只显示一次");
  FByDate = new QCheckBox(QString::fromUtf8(u8"按日期排序"), this);
  NameWidget(FByDate, "byDate", u8"按日期排序");
  FHideSetAside = new QCheckBox(QString::fromUtf8(u8"隐藏不感兴趣的职位"), this);
  NameWidget(FHideSetAside, "hideSetAside", u8"隐藏不感兴趣的职位");
  FHideSetAside->setAccessibleDescription(QString::fromUtf8(u8"标为不感兴趣或不合适的职位不显示"));
  auto* wordsLabel = new QLabel(QString::fromUtf8(u8"屏蔽词："), this);
  FBlockWordsBox = new QLineEdit(this);
  NameWidget(FBlockWordsBox, "blockWords", u8"屏蔽词");
  FBlockWordsBox->setPlaceholderText(QString::fromUtf8(u8"标题或公司含有即隐藏，用逗号分隔"));
  FBlockWordsBox->setAccessibleDescription(
      QString::fromUtf8(u8"职位名称或公司名称含有其中一个词的职位不显示，词之间用逗号分隔"));
  wordsLabel->setBuddy(FBlockWordsBox);
  FCount = new QLabel(this);
  NameWidget(FCount, "shownCount", u8"显示的职位数");
  for (QCheckBox* box : {FNewOnly, FOncePerJob, FByDate, FHideSetAside}) {
    row->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { emit SwitchesChanged(); });
  }
  row->addWidget(wordsLabel);
  row->addWidget(FBlockWordsBox, 1);
  row->addWidget(FCount);
  connect(FBlockWordsBox, &QLineEdit::editingFinished, this, [this] {
    const std::vector<std::string> words = BlockWords();
    if (words == FWordsShown) return;
    FWordsShown = words;
    emit BlockWordsChanged();
  });
  ShowCount(0, 0);
}

TSiftSwitches TResultsBar::Switches() const {
  return TSiftSwitches{FNewOnly->isChecked(), FOncePerJob->isChecked(), FByDate->isChecked(),
                       FHideSetAside->isChecked()};
}

void TResultsBar::SetSwitches(const TSiftSwitches& switches) {
  FNewOnly->setChecked(switches.FNewOnly);
  FOncePerJob->setChecked(switches.FOncePerJob);
  FByDate->setChecked(switches.FByDate);
  FHideSetAside->setChecked(switches.FHideSetAside);
}

std::vector<std::string> TResultsBar::BlockWords() const {
  static const QRegularExpression kSeparators(QString::fromUtf8(u8"[,，、;；]"));
  std::vector<std::string> words;
  for (const QString& word : FBlockWordsBox->text().split(kSeparators)) {
    const QString trimmed = word.trimmed();
    if (!trimmed.isEmpty()) words.push_back(trimmed.toStdString());
  }
  return words;
}

void TResultsBar::SetBlockWords(const std::vector<std::string>& words) {
  QStringList texts;
  for (const std::string& word : words) texts << QString::fromStdString(word);
  FBlockWordsBox->setText(texts.join(QString::fromUtf8(u8"，")));
  FWordsShown = BlockWords();
}

void TResultsBar::ShowCount(std::size_t shown, std::size_t total) {
  FCount->setText(QString::fromUtf8(u8"显示 %1 / %2 个职位").arg(shown).arg(total));
}
