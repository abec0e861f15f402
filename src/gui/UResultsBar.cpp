/*
 * Builds the results bar: four sift switches, the held-cards link and the shown count over a row
 * with the block-word box, the block-word list and its remove button. The bar keeps no sift of its
 * own. It reports the user's changes by signals (SwitchesChanged, TypedWordChanged after a typing
 * pause, BlockWordAdded, BlockWordsRemoved) and shows what it is handed back through SetSwitches,
 * SetBlockWords, ShowCount and ShowHeld. The list's item texts are the block words themselves, and
 * BlockWords reads them back in row order.
 */
#include "UResultsBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "UWindowLook.h"

namespace {

// A widget whose text is its message is read by that text: it gets an object
// name and a description of what it is, never an accessible name, which a
// screen reader would read in place of the text.
void NameMessageWidget(QWidget* widget, const char* objectName, const char* whatItIsUtf8) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleDescription(QString::fromUtf8(whatItIsUtf8));
}

}  // namespace

TResultsBar::TResultsBar(QWidget* parent) : QWidget(parent) {
  NameWidget(this, "resultsBar", u8"结果筛选栏");
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(6, 2, 6, 2);
  rows->setSpacing(2);
  auto* switchRow = new QHBoxLayout;
  auto* wordRow = new QHBoxLayout;
  rows->addLayout(switchRow);
  rows->addLayout(wordRow);

  FNewOnly = new QCheckBox(QString::fromUtf8(u8"只看新职位"), this);
  NameWidget(FNewOnly, "newOnly", u8"只看新职位");
  FOncePerJob = new QCheckBox(QString::fromUtf8(u8"每个职位只显示一次"), this);
  NameWidget(FOncePerJob, "oncePerJob", u8"每个职位只显示一次");
  FByDate = new QCheckBox(QString::fromUtf8(u8"按日期排序"), this);
  NameWidget(FByDate, "byDate", u8"按日期排序");
  FHideSetAside = new QCheckBox(QString::fromUtf8(u8"隐藏不感兴趣的职位"), this);
  NameWidget(FHideSetAside, "hideSetAside", u8"隐藏不感兴趣的职位");
  FHideSetAside->setAccessibleDescription(QString::fromUtf8(u8"标为不感兴趣或不合适的职位不显示"));
  for (QCheckBox* box : {FNewOnly, FOncePerJob, FByDate, FHideSetAside}) {
    switchRow->addWidget(box);
    // toggled, not clicked: the keyboard and an accessible action turn a
    // switch without a click, and must apply as one does.
    connect(box, &QCheckBox::toggled, this, [this] { emit SwitchesChanged(); });
  }
  switchRow->addStretch(1);
  FHeldCards = new QPushButton(this);
  NameMessageWidget(FHeldCards, "heldCards",
                    u8"按日期排序时，搜索中新到的职位先不插入，点击后显示");
  FHeldCards->setFlat(true);
  FHeldCards->setStyleSheet(QStringLiteral("color:#0645AD;text-decoration:underline;"));
  // Hidden until ShowHeld is given at least one held card.
  FHeldCards->hide();
  connect(FHeldCards, &QPushButton::clicked, this, [this] { emit HeldCardsWanted(); });
  switchRow->addWidget(FHeldCards);
  FCount = new QLabel(this);
  NameMessageWidget(FCount, "shownCount", u8"显示的职位数");
  FCount->setTextFormat(Qt::PlainText);
  switchRow->addWidget(FCount);

  auto* wordsLabel = new QLabel(QString::fromUtf8(u8"屏蔽词："), this);
  FBlockWordBox = new QLineEdit(this);
  NameWidget(FBlockWordBox, "blockWordBox", u8"屏蔽词");
  FBlockWordBox->setPlaceholderText(QString::fromUtf8(u8"输入一个词，回车加入列表"));
  FBlockWordBox->setAccessibleDescription(QString::fromUtf8(
      u8"输入时即隐藏职位名称或公司名称含有这个词的职位，按回车把它加入屏蔽词列表"));
  wordsLabel->setBuddy(FBlockWordBox);
  FTypingPause = new QTimer(this);
  FTypingPause->setSingleShot(true);
  FTypingPause->setInterval(kTypingPauseMs);
  connect(FTypingPause, &QTimer::timeout, this, [this] { emit TypedWordChanged(); });
  // Each edit restarts the single-shot timer, so TypedWordChanged fires once, kTypingPauseMs after
  // the last keystroke. textEdited, unlike textChanged, is not sent for the clear in AddTypedWord.
  connect(FBlockWordBox, &QLineEdit::textEdited, FTypingPause, qOverload<>(&QTimer::start));
  connect(FBlockWordBox, &QLineEdit::returnPressed, this, [this] { AddTypedWord(); });

  FBlockWordList = new QListWidget(this);
  NameWidget(FBlockWordList, "blockWordList", u8"屏蔽词列表");
  FBlockWordList->setAccessibleDescription(
      QString::fromUtf8(u8"职位名称或公司名称含有其中一个词的职位不显示；选中后按删除键移除"));
  // One row of words, side by side, scrolled sideways when they do not fit.
  FBlockWordList->setFlow(QListView::LeftToRight);
  FBlockWordList->setWrapping(false);
  FBlockWordList->setSpacing(2);
  // Several words can be selected with Shift or Ctrl and removed together.
  FBlockWordList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FBlockWordList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FBlockWordList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The list is one row tall: a text line plus a fixed 12 pixels, the always-shown horizontal
  // scroll bar, and the frame on both sides.
  FBlockWordList->setFixedHeight(fontMetrics().height() + 12 +
                                 FBlockWordList->horizontalScrollBar()->sizeHint().height() +
                                 2 * FBlockWordList->frameWidth());
  // The filter takes Delete pressed in the list; see eventFilter.
  FBlockWordList->installEventFilter(this);

  FRemoveWords = new QPushButton(QString::fromUtf8(u8"删除所选"), this);
  NameWidget(FRemoveWords, "removeBlockWords", u8"删除所选屏蔽词");
  // Enabled only while some word is selected, as the selection signal below keeps it.
  FRemoveWords->setEnabled(false);
  connect(FBlockWordList, &QListWidget::itemSelectionChanged, this,
          [this] { FRemoveWords->setEnabled(!FBlockWordList->selectedItems().isEmpty()); });
  connect(FRemoveWords, &QPushButton::clicked, this, [this] { RemoveSelectedWords(); });

  wordRow->addWidget(wordsLabel);
  wordRow->addWidget(FBlockWordBox);
  wordRow->addWidget(FBlockWordList, 1);
  wordRow->addWidget(FRemoveWords);
  // The count reads 0 of 0 until a search shows cards.
  ShowCount(0, 0);
}

TSiftSwitches TResultsBar::Switches() const {
  return TSiftSwitches{FNewOnly->isChecked(), FOncePerJob->isChecked(), FByDate->isChecked(),
                       FHideSetAside->isChecked()};
}

void TResultsBar::SetSwitches(const TSiftSwitches& switches) {
  // This blocks the bar's own signals, not the boxes': each toggled still runs its lambda, but the
  // SwitchesChanged it emits is dropped, so restoring switches reports no change.
  const QSignalBlocker quiet(this);
  FNewOnly->setChecked(switches.FNewOnly);
  FOncePerJob->setChecked(switches.FOncePerJob);
  FByDate->setChecked(switches.FByDate);
  FHideSetAside->setChecked(switches.FHideSetAside);
}

std::vector<std::string> TResultsBar::BlockWords() const {
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(FBlockWordList->count()));
  for (int row = 0; row < FBlockWordList->count(); ++row) {
    words.push_back(FBlockWordList->item(row)->text().toStdString());
  }
  return words;
}

void TResultsBar::SetBlockWords(const std::vector<std::string>& words) {
  // An unchanged list is left as it is, with its items and selection untouched by the clear in
  // ShowWords.
  if (words == BlockWords()) return;
  QSet<QString> selected;
  // The selection is carried over by text: with "a" selected, setting the words [a, b] selects "a"
  // again.
  for (const QListWidgetItem* item : FBlockWordList->selectedItems()) selected << item->text();
  ShowWords(words, selected);
}

void TResultsBar::ShowWords(const std::vector<std::string>& words, const QSet<QString>& selected) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(words.size()));
  for (const std::string& word : words) texts << QString::fromStdString(word);
  // All at once: the list lays itself out once, not once per word.
  FBlockWordList->clear();
  FBlockWordList->addItems(texts);
  // With nothing to reselect, the list is left with no selection.
  if (selected.isEmpty()) return;
  for (int row = 0; row < FBlockWordList->count(); ++row) {
    QListWidgetItem* item = FBlockWordList->item(row);
    if (selected.contains(item->text())) item->setSelected(true);
  }
}

std::string TResultsBar::TypedWord() const {
  // Trimmed, so an all-space box gives an empty word.
  return FBlockWordBox->text().trimmed().toStdString();
}

void TResultsBar::ShowCount(std::size_t shown, std::size_t total) {
  FCount->setText(QString::fromUtf8(u8"显示 %1 / %2 个职位").arg(shown).arg(total));
}

void TResultsBar::ShowHeld(std::size_t held) {
  // The text changes only for a positive count; at 0 the link is hidden and keeps its old text.
  if (held > 0) FHeldCards->setText(QString::fromUtf8(u8"%1个新职位已到，点击显示").arg(held));
  FHeldCards->setVisible(held > 0);
}

bool TResultsBar::eventFilter(QObject* watched, QEvent* event) {
  // Delete in the block list removes the words selected there.
  if (watched == FBlockWordList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
    RemoveSelectedWords();
    // Returning true keeps the Delete press from reaching the list itself.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TResultsBar::AddTypedWord() {
  // A pending typing pause is dropped, as Return settles the word now.
  FTypingPause->stop();
  const QString word = FBlockWordBox->text().trimmed();
  // Return in an empty or all-space box does nothing, and the box keeps what it holds.
  if (word.isEmpty()) return;
  FBlockWordBox->clear();
  if (!FBlockWordList->findItems(word, Qt::MatchExactly).isEmpty()) {
    // Already listed: the word typed no longer hides anything the list does not.
    emit TypedWordChanged();
    return;
  }
  // The item's constructor appends it to the list, and it is then scrolled into view at the end.
  FBlockWordList->scrollToItem(new QListWidgetItem(word, FBlockWordList));
  // Only a new word emits BlockWordAdded; a word already listed emits only TypedWordChanged.
  emit BlockWordAdded(word.toStdString());
}

void TResultsBar::RemoveSelectedWords() {
  std::vector<std::string> removed, left;
  for (int row = 0; row < FBlockWordList->count(); ++row) {
    const QListWidgetItem* item = FBlockWordList->item(row);
    (item->isSelected() ? removed : left).push_back(item->text().toStdString());
  }
  // With nothing selected, no signal is sent and the list stays as it is.
  if (removed.empty()) return;
  // The list is rebuilt from the words left, with nothing selected, before the signal, so a
  // listener reading BlockWords sees the new list.
  ShowWords(left, {});
  emit BlockWordsRemoved(removed);
}
