/*
 * Builds the quick view of one job. It looks up the named site, fetches the job page in the site's
 * mode and cuts the site's detail block with nested divs counted. It then turns that block into
 * plain text or, when none comes back, explains why from the spider's last fetch outcome. The
 * other functions give the panel's fixed texts.
 */
#include "actions/UQuickView.h"

#include <algorithm>

#include "search/USiteOutcome.h"
#include "search/USites.h"
#include "text/UStringPlus.h"
#include "web/UWebSpider.h"

namespace {

std::string WithoutByte(std::string text, char byte) {
  text.erase(std::remove(text.begin(), text.end(), byte), text.end());
  return text;
}

}  // namespace

TFetchLimits QuickViewLimits() {
  TFetchLimits limits;
  limits.FTotalSeconds = 15;
  return limits;
}

std::optional<TQuickViewPage> QuickViewDetail(TwebSpider& spider, const std::string& jobUrl,
                                              const std::string& siteName) {
  const TJobSite* site = FindSite(siteName);
  if (site == nullptr) return std::nullopt;

  std::string page = FetchSitePage(*site, spider, jobUrl);
  TStringPlus cutter;
  const std::string block =
      cutter.CutBlock(page, site->FDetailMarker, "<div", "</div>", TSource::kRemoveSpan);
  TQuickViewPage detail;
  // An empty block covers both a failed fetch and a whole page without the marker; the failure
  // reason tells the two apart from spider.LastOutcome().
  if (block.empty()) {
    detail.FFailure = QuickViewFailureText(JobPageFailureReason(spider.LastOutcome()));
    return detail;
  }
  // The block begins at the class attribute, inside its div's opening tag; a
  // "<" in front turns the rest of that tag into a whole tag that StripTags drops.
  detail.FText = WithoutByte(cutter.StripTags("<" + block), '\t');
  return detail;
}

std::string QuickViewLoadingText() {
  return u8"正在读取…";
}

std::string QuickViewStoppedText() {
  return u8"已停止读取。";
}

std::string QuickViewFailureText(const std::string& reason) {
  return std::string(u8"未能读取职位页面（") + reason + u8"）";
}

std::string JobPageFailureReason(const TFetchOutcome& fetch) {
  TPageFailure failure;
  failure.FFetch = fetch;
  // The page counts as not recognised only when the fetch neither failed nor got an error status,
  // that is, it arrived whole without the detail block.
  failure.FNotRecognised = !fetch.Failed() && !fetch.ErrorStatus();
  return FailureReason(failure);
}

std::string RemoveSpaces(const std::string& text) {
  return WithoutByte(text, ' ');
}
