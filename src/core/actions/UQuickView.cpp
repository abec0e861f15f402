#include "actions/UQuickView.h"

#include <algorithm>

#include "search/USites.h"
#include "text/UStringPlus.h"
#include "web/UCodePage.h"
#include "web/UWebSpider.h"

using korvanta::Gbk;

namespace {

std::string WithoutByte(std::string text, char byte) {
  text.erase(std::remove(text.begin(), text.end(), byte), text.end());
  return text;
}

}  // namespace

std::string SiteNameOfSourceLine(const std::string& sourceLine) {
  static const std::string start = Gbk(u8"来源网站：");
  // One ASCII space, then the caption without the colon that follows it.
  static const std::string end = Gbk(u8" 公司名称");
  std::string line = sourceLine;
  return TStringPlus().CutBetween(line, start, end, 3, 0);
}

std::optional<std::string> QuickViewDetail(TwebSpider& spider, const std::string& jobUrl,
                                           const std::string& siteName) {
  const TJobSite* site = FindSite(siteName);
  if (site == nullptr) return std::nullopt;

  std::string page = site->FFetchMode == TFetchMode::Raw ? spider.GetPage(jobUrl, false)
                                                         : spider.GetPageUtf8(jobUrl);
  TStringPlus cutter;
  const std::string block = cutter.CutBlock(page, site->FDetailMarker, "<div", "</div>", 1);
  if (block.empty()) return std::string();
  // The block begins at the class attribute, inside its div's opening tag; a
  // "<" in front turns the rest of that tag into a whole tag that StripTags drops.
  return WithoutByte(cutter.StripTags("<" + block), '\t');
}

std::optional<std::string> QuickViewText(TwebSpider& spider, const std::string& jobUrl,
                                         const std::string& siteName) {
  std::optional<std::string> text = QuickViewDetail(spider, jobUrl, siteName);
  if (text) *text = RemoveSpaces(*text);
  return text;
}

std::string RemoveSpaces(const std::string& text) {
  return WithoutByte(text, ' ');
}
