/*
 * Builds the banner strip and obeys the notice page. Start reads the page on FFetches' thread and
 * queues the text, or the failure, back to the banner's thread. There, ApplyNotice shows the
 * notice's message, sets the footer, and either hands over the upgrade page or passes a banner to
 * ShowBanner. The banner loads only once both the notice and the search page's first load have
 * arrived, in either order, and FitTo keeps the asked height within later window sizes.
 */
#include "UNoticeBanner.h"

#include <QLayout>
#include <QWebEngineView>
#include <utility>

#include "UStatusLine.h"
#include "UWebPage.h"
#include "UWindowBoxes.h"
#include "UWindowLook.h"
#include "actions/UNotice.h"
#include "pages/UPageTemplates.h"
#include "web/USystem.h"

TNoticeBanner::TNoticeBanner(TStatusLine& status, const TWindowBoxes& boxes, THooks hooks)
    : FStatus(status), FBoxes(boxes), FHooks(std::move(hooks)) {
  NameWidget(this, "bannerArea", u8"横幅");
  // The strip is blank, as an empty browser is, until a notice asks for a
  // banner page.
  setFixedHeight(150);
  setAutoFillBackground(true);
  QPalette blank = palette();
  blank.setColor(QPalette::Window, Qt::white);
  setPalette(blank);
  NewColumn(this);
}

TNoticeBanner::~TNoticeBanner() = default;

void TNoticeBanner::Start() {
  FFetches.Start(
      NoticeLimits(),
      [this](TwebSpider& spider) {
        std::string text = FetchNoticePage(spider);
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text)] {
              // The notice is obeyed inside the boxes' handler, and FNoticeDone is set only once
              // that handler has returned.
              FBoxes.RunHandler([this, &text] { ApplyNotice(text); });
              FNoticeDone = true;
            },
            Qt::QueuedConnection);
      },
      [this](const std::string& what) {
        QMetaObject::invokeMethod(
            this,
            [this, what] {
              FStatus.ShowStatus(std::string(u8"未能读取通知页面：") + what, TStatusKind::Failure);
              FNoticeDone = true;
            },
            Qt::QueuedConnection);
      });
}

void TNoticeBanner::ApplyNotice(const std::string& noticeText) {
  const TNoticeInfo notice = ReadNoticePage(noticeText);
  if (!notice.FMessage.empty()) TSystem().ShowHint(notice.FMessage);
  FHooks.FSetFooter(notice.FFooterText);
  // A forced upgrade ends here, so no banner is shown even when the notice names one.
  if (notice.FForce) {
    FHooks.FShowUpgrade(TPageTemplates().UpgradePageHtml());
    return;
  }
  // A banner needs both a height and an address; a notice giving only one leaves the strip as it
  // was.
  if (notice.FBannerHeight && notice.FBannerAddress) {
    ShowBanner(*notice.FBannerHeight, QUrl(QString::fromStdString(*notice.FBannerAddress)));
  }
}

void TNoticeBanner::ShowBanner(std::int32_t height, const QUrl& address) {
  // The asked height is kept even when the address is turned away below, so FitTo still sizes the
  // strip.
  FBannerAsked = height;
  setFixedHeight(BannerHeight(height, window()->height()));
  // The address comes from outside: only web pages are shown in the banner,
  // never local files or scripts.
  if (!IsWebAddress(address)) return;
  FBannerAddress = address;
  // Before the search page's first load ends the address is only kept, and SearchPageLoaded loads
  // it.
  if (FSearchPageLoaded) EnsureBannerBrowser()->load(address);
}

void TNoticeBanner::SearchPageLoaded() {
  // Only the first load counts; later reloads of the search page never reload the banner.
  if (FSearchPageLoaded) return;
  FSearchPageLoaded = true;
  if (!FBannerAddress.isEmpty()) EnsureBannerBrowser()->load(FBannerAddress);
}

void TNoticeBanner::FitTo(int windowHeight) {
  if (FBannerAsked) setFixedHeight(BannerHeight(*FBannerAsked, windowHeight));
}

QWebEngineView* TNoticeBanner::EnsureBannerBrowser() {
  if (BannerBrowser == nullptr) {
    BannerBrowser = new QWebEngineView(this);
    NameWidget(BannerBrowser, "bannerBrowser", u8"横幅页面");
    layout()->addWidget(BannerBrowser);
  }
  return BannerBrowser;
}
