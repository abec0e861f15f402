#include "UQuickViewPanel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UWindowLook.h"
#include "actions/UQuickView.h"
#include "actions/USavedList.h"
#include "search/USites.h"

using korvanta::ToLf;

TQuickViewPanel::TQuickViewPanel(QWidget* parent, QWidget* page)
    : QFrame(parent), FLimits(QuickViewLimits()), FPage(page) {
  NameWidget(this, "quickViewPanel", u8"快速查看面板");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  // The panel floats over the search page, which must not show through.
  setAutoFillBackground(true);
  setGeometry(2, 2, 697, 385);
  QVBoxLayout* column = NewColumn(this);
  QFrame* bar = NewToolBar(this, column, "quickViewBar", u8"快速查看工具栏");
  CloseButton = NewBarButton(bar, u8"关闭", "quickViewClose", u8"关闭快速查看");
  connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
  TextBox = NewMemo(this);
  NameWidget(TextBox, "quickViewText", u8"职位描述");
  TextBox->setFont(SansFont(20));
  column->addWidget(TextBox, 1);
  hide();
  raise();
}

TQuickViewPanel::~TQuickViewPanel() = default;

void TQuickViewPanel::Close() {
  // Hiding the focused 关闭 would hand the focus on along the tab chain, and
  // the page, focused that way, focuses its first input and scrolls there.
  if (FPage != nullptr) FPage->setFocus(Qt::OtherFocusReason);
  hide();
  Stop();
}

void TQuickViewPanel::ShowCard(const TCard& card) {
  show();
  if (FindSite(card.FSite) == nullptr) return;
  Stop();
  TextBox->setPlainText(QString::fromStdString(QuickViewLoadingText()));
  const std::uint64_t view = ++FViewNo;
  auto answer = [this, view](const TQuickViewPage& detail) {
    QMetaObject::invokeMethod(
        this, [this, view, detail] { ShowPage(view, detail); }, Qt::QueuedConnection);
  };
  FJob = FFetches.Start(
      FLimits,
      [answer, url = card.FUrl, site = card.FSite](TwebSpider& spider) {
        answer(*QuickViewDetail(spider, url, site));
      },
      [answer](const std::string& what) {
        TQuickViewPage failed;
        failed.FFailure = QuickViewFailureText(what);
        answer(failed);
      });
}

void TQuickViewPanel::ShowPage(std::uint64_t view, const TQuickViewPage& detail) {
  if (view != FViewNo || FJob == 0) return;
  FJob = 0;
  if (!detail.FFailure.empty()) {
    TextBox->setPlainText(QString::fromStdString(detail.FFailure));
    return;
  }
  TextBox->setPlainText(QString::fromStdString(ToLf(detail.FText)));
  // Every space (0x20) goes from the text as the box holds it, a no-break
  // space the box turned into one among them; other white space stays.
  TextBox->setPlainText(QString::fromStdString(RemoveSpaces(TextBox->toPlainText().toStdString())));
}

void TQuickViewPanel::Stop() {
  if (FJob == 0) return;
  FFetches.Stop(FJob);
  FJob = 0;
  TextBox->setPlainText(QString::fromStdString(QuickViewStoppedText()));
}
