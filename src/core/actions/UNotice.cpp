/*
 * Builds the notice page's address and short fetch limits, reads the page's marker-delimited
 * entries into a TNoticeInfo, and bounds the banner's height to the window. A force entry ends the
 * reading at once, so a forced notice carries its message but no banner and no footer.
 */
#include "actions/UNotice.h"

#include <algorithm>
#include <vector>

#include "KorvantaSettings.h"
#include "text/UIntText.h"
#include "text/UStringPlus.h"
#include "web/UWebSpider.h"

using korvanta::StrToInt32;

std::string NoticeUrl() {
  return std::string("http://") + korvanta_settings::kNoticeHost + "/2.html";
}

TFetchLimits NoticeLimits() {
  TFetchLimits limits;
  limits.FConnectTimeoutSeconds = 3;
  limits.FTotalSeconds = 5;
  return limits;
}

std::string FetchNoticePage(TwebSpider& spider) {
  return spider.GetPageUtf8(NoticeUrl());
}

const std::string& DefaultFooterText() {
  static const std::string text = u8"本页面由找工作、跳槽的最佳小帮手 - Korvanta生成,欢迎多多宣传!";
  return text;
}

TNoticeInfo ReadNoticePage(const std::string& noticeText) {
  TStringPlus cutter;
  // Every cut reads the whole page from its start and deletes nothing.
  std::string page = noticeText;
  auto entry = [&](const char* start, const char* end) {
    return cutter.CutBetween(page, start, end, TMarkers::kNeither, TSource::kKeep);
  };

  TNoticeInfo info;
  info.FMessage = entry("#bmsg#", "#emsg#");
  // Returning here skips the redirect and footer entries, so FFooterText stays empty, not the
  // default text.
  if (!entry("#bforce#", "#eforce#").empty()) {
    info.FForce = true;
    return info;
  }

  const std::string redirect = entry("#bredirect#", "#eredirect#");
  if (!redirect.empty()) {
    const std::vector<std::string> parts = cutter.SplitDelimited(redirect, '-');
    std::int32_t height = 0;
    // For example, "120-banner.html" gives height 120 and address "banner.html", while
    // "abc-banner.html" fails StrToInt32 and sets neither field.
    if (parts.size() >= 2 && StrToInt32(parts[0], height) && !parts[1].empty()) {
      info.FBannerHeight = height;
      info.FBannerAddress = parts[1];
    }
  }

  // Start and end marker are the same: the footer runs from the first
  // "#gegz#" to the next one.
  info.FFooterText = entry("#gegz#", "#gegz#");
  if (info.FFooterText.empty()) info.FFooterText = DefaultFooterText();
  return info;
}

int BannerHeight(std::int32_t asked, int windowHeight) {
  constexpr int kMostPixels = 300;
  // With windowHeight 600, most is 200, so 250 becomes 200; with 1200, most is min(300, 400) =
  // 300. A negative windowHeight makes the third negative, and max(0, …) keeps most at 0, so
  // clamp's low bound never exceeds its high bound.
  const int most = std::max(0, std::min(kMostPixels, windowHeight / 3));
  return std::clamp<int>(asked, 0, most);
}
