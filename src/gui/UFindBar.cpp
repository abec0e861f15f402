/*
 * A find bar over the search page's web view: a find box that treats Enter as a search, a next and
 * a close button, a label giving the match count, and a Ctrl+F shortcut on the whole window.
 * Typing alone never searches; Find runs only on Enter or the next button. The page answers each
 * search asynchronously through findTextFinished, which sets the label and is passed on as Found.
 */
#include "UFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <utility>

#include "UWindowLook.h"

namespace {

// The find box: Enter and Shift+Enter find.
class TFindBox : public QLineEdit {
 public:
  TFindBox(QWidget* parent, std::function<void(bool backward)> find)
      : QLineEdit(parent), FFind(std::move(find)) {}

 protected:
  // Enter is consumed here and not passed to QLineEdit, so returnPressed never fires; Shift held
  // chooses a backward search.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      FFind(event->modifiers().testFlag(Qt::ShiftModifier));
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::function<void(bool backward)> FFind;
};

}  // namespace

TFindBar::TFindBar(QWidget* window, QTabWidget* tabs, QWebEngineView* view, QWidget* parent)
    : QWidget(parent), FTabs(tabs), FView(view) {
  NameWidget(this, "findBar", u8"查找栏");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  auto* label = new QLabel(QString::fromUtf8(u8"查找："), this);
  // The lambda holds this; the box is the bar's child, so it never outlives it.
  FText = new TFindBox(this, [this](bool backward) { Find(backward); });
  NameWidget(FText, "findText", u8"在搜索页中查找");
  label->setBuddy(FText);
  auto* next = new QPushButton(QString::fromUtf8(u8"下一个"), this);
  NameWidget(next, "findNext", u8"查找下一个");
  auto* close = new QPushButton(QString::fromUtf8(u8"关闭查找"), this);
  NameWidget(close, "findClose", u8"关闭查找");
  FFound = new QLabel(this);
  NameWidget(FFound, "findFound", u8"查找结果");
  row->addWidget(label);
  row->addWidget(FText, 1);
  row->addWidget(next);
  row->addWidget(FFound);
  row->addWidget(close);
  connect(next, &QPushButton::clicked, this, [this] { Find(false); });
  connect(close, &QPushButton::clicked, this, [this] { Close(); });
  // This answers every find on the page, including the empty search Close issues to clear
  // highlights.
  connect(FView->page(), &QWebEnginePage::findTextFinished, this,
          [this](const QWebEngineFindTextResult& result) {
            // With 3 matches and the second active the label reads "第 2 / 3 处".
            FFound->setText(result.numberOfMatches() == 0 ? QString::fromUtf8(u8"未找到")
                                                          : QString::fromUtf8(u8"第 %1 / %2 处")
                                                                .arg(result.activeMatch())
                                                                .arg(result.numberOfMatches()));
            emit Found(result.numberOfMatches(), result.activeMatch());
          });
  auto* open = new QShortcut(QKeySequence::Find, window);
  // WindowShortcut fires whenever any widget of the window has focus, even while the bar is hidden
  // or another tab is current.
  open->setContext(Qt::WindowShortcut);
  connect(open, &QShortcut::activated, this, [this] { Open(); });
  hide();
}

void TFindBar::Open() {
  // The bar's parent is the search tab's page, so that tab is made current before the bar shows.
  FTabs->setCurrentWidget(parentWidget());
  show();
  FText->setFocus(Qt::ShortcutFocusReason);
  // Selecting the old text lets new typing replace it.
  FText->selectAll();
}

void TFindBar::Close() {
  // A closed bar is left alone, so Escape does not take the focus away from where it is.
  if (isHidden()) return;
  hide();
  FFound->clear();
  FView->findText(QString());
  FView->setFocus(Qt::OtherFocusReason);
}

void TFindBar::Find(bool backward) {
  // An empty box does nothing, so Enter on it keeps the current highlights.
  if (FText->text().isEmpty()) return;
  // Default flags search forward; each call moves on from the active match.
  FView->findText(FText->text(),
                  backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}
