// The 51job site run. 51job serves GBK: its pages are decoded as they arrive
// and the keyword goes into the URL as its GBK bytes, every byte
// percent-encoded ("?" for a character GBK lacks).
#include <string>
#include <utility>
#include <vector>

#include "search/USiteRun.h"
#include "search/USiteRuns.h"
#include "web/UCodePage.h"

namespace {

// Returns the 27 province names that end an anchor early on the city page.
const std::vector<std::string>& ProvinceNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const char* name :
         {u8"河北省", u8"山西省", u8"内蒙古", u8"辽宁省", u8"吉林省", u8"黑龙江省", u8"江苏省",
          u8"浙江省", u8"安徽省", u8"福建省", u8"江西省", u8"山东省", u8"新疆",     u8"宁夏",
          u8"青海省", u8"甘肃省", u8"陕西省", u8"西藏",   u8"云南省", u8"贵州省",   u8"四川省",
          u8"海南省", u8"广西",   u8"广东省", u8"湖南省", u8"湖北省", u8"河南省"}) {
      names.push_back(name);
    }
    return names;
  }();
  return kNames;
}

}  // namespace

void Run51job(TSiteRun& run) {
  TStringPlus& cut = run.FCut;

  // City lookup. A province name in an anchor's text gets a "</a>" right
  // after it, so an anchor ends there: "广东省广州" can no longer match 广州.
  const std::string areaCode = run.FindCity(
      run.FSite.FEntryUrl,
      [&cut](std::string& entryPage) {
        std::string cityBlock =
            cut.CutBetween(entryPage, "typeSearchTbl2", "<div class=\"redbott\">",
                           TMarkers::kNeither, TSource::kKeep);
        cut.SuffixEach(cityBlock, ProvinceNames(), "</a>");
        return cityBlock;
      },
      "list/", "%252C00");
  if (areaCode.empty()) return;

  // The city link carries the separator after the code encoded twice
  // ("%252C00"), the search URL once ("%2C00").
  TResultPages pages;
  pages.FFirstUrl = std::string("http://") + run.FSite.FSearchHost +
                    "/jobsearch/search_result.php?fromJs=1&jobarea=" + areaCode +
                    "%2C00&funtype=0000" + "&industrytype=00&keyword=" +
                    run.FSystem.EncodeBytes(korvanta::GbkFromUtf8(
                        run.FRequest.FKeyword, korvanta::TGbkLacking::kQuestionMark)) +
                    "&keywordtype=1&lang=c&stype=2&" + "postchannel=0000&fromType=1";
  // A search without jobs keeps the result list, empty.
  static const std::string kResultList = "<div class=\"resultListDiv\">";
  pages.FRecognised = [&cut](const std::string& page) { return cut.Contains(page, kResultList); };
  pages.FRows = [&cut](std::string& page) {
    std::string list = cut.CutBlock(page, kResultList, "<div", "</div>", TSource::kRemoveSpan);
    return TBlockReader(std::move(list), "<tr class=\"tr0\"", "<tr", "</tr>");
  };
  pages.FCard = [&cut](std::string& row) {
    TCard card;
    std::string titleCell =
        cut.CutBlock(row, "<td class=\"td1\"", "<td", "</td>", TSource::kRemoveSpan);
    card.FUrl = cut.CutBetween(titleCell, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(titleCell);
    card.FCompany =
        cut.StripTags(cut.CutBlock(row, "<td class=\"td2\"", "<td", "</td>", TSource::kRemoveSpan));
    card.FDate =
        cut.StripTags(cut.CutBlock(row, "<td class=\"td4\"", "<td", "</td>", TSource::kRemoveSpan));
    return card;
  };
  // The next page's link is the one around the "pageron.gif" image; its
  // href is a whole URL.
  pages.FNextUrl = [&cut](std::string& page) -> std::optional<std::string> {
    std::string pager = cut.CutBlock(page, "<div class=\"bt_center clearboth\"", "<div", "</div>",
                                     TSource::kRemoveSpan);
    if (!cut.Contains(pager, "pageron.gif")) return std::nullopt;
    std::string nextLink =
        cut.CutBackward(pager, "pageron.gif", ">", "<a", TMarkers::kBoth, TSource::kKeep);
    return cut.CutBetween(nextLink, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
  };
  run.ReadResultPages(pages);
}
