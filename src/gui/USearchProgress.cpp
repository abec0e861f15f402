/*
 * Drives the bar from the search's request. The range is the sum of the pages asked of all sites;
 * the value is the pages asked of the finished sites plus the pages read of the current one.
 */
#include "USearchProgress.h"

#include <algorithm>

#include "UWindowLook.h"
#include "search/USites.h"

TSearchProgress::TSearchProgress(QWidget* parent) : QProgressBar(parent) {
  NameWidget(this, "searchProgress", u8"搜索进度");
  setFormat(QString::fromUtf8(u8"已读 %v / %m 页"));
  setFixedSize(200, 20);
  hide();
}

void TSearchProgress::Begin(const TSearchRequest& request) {
  FRequest = request;
  FSitesDone = FSiteAsked = FSiteRead = 0;
  int asked = 0;
  for (std::int32_t pages : request.FPages) asked += std::max(pages, 0);
  // Negative counts count as 0. The minimum of 1 keeps a request of no pages out of Qt's busy
  // range 0..0.
  setRange(0, std::max(asked, 1));
  setValue(0);
  show();
}

void TSearchProgress::SiteStarting(const std::string& site) {
  FSitesDone += FSiteAsked;
  FSiteAsked = FSiteRead = 0;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    // Example: pages 3 and 2 are asked, and the first site stops after 1 page. At the second
    // SiteStarting, FSitesDone becomes 3, so the bar shows 3 of 5.
    if (Sites()[i].FSiteName == site) FSiteAsked = std::max(FRequest.FPages[i], 0);
  }
  setValue(std::min(FSitesDone, maximum()));
}

void TSearchProgress::PageRead() {
  // The capping keeps extra pages of one site from spilling into the next site's share.
  FSiteRead = std::min(FSiteRead + 1, FSiteAsked);
  setValue(std::min(FSitesDone + FSiteRead, maximum()));
}

void TSearchProgress::End() {
  hide();
}
