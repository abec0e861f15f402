// The ChinaHR site run. ChinaHR serves UTF-8, the keyword stands UTF-8 encoded in the path of the
// search URL, and the city code closes a list of thirteen hyphenated zeros.
#include <string>
#include <utility>

#include "search/USiteRun.h"
#include "search/USiteRuns.h"

void RunChinahr(TSiteRun& run) {
  static const std::string kNextPage = u8"下一页";
  TStringPlus& cut = run.FCut;
  const std::string siteRoot = std::string("http://") + run.FSite.FSearchHost;

  // City lookup: the city chooser's anchors call selectCity with the code.
  const std::string cityCode = run.FindCity(
      run.FSite.FEntryUrl,
      [&cut](std::string& entryPage) {
        return cut.CutBlock(entryPage, "class=\"fl\"", "<div", "</div>", TSource::kKeep);
      },
      "onclick=\"return selectCity('", "'");
  if (cityCode.empty()) return;

  TResultPages pages;
  pages.FFirstUrl = siteRoot + "/so/" + run.FSystem.EncodeUtf8Param(run.FRequest.FKeyword) +
                    "/0-0-0-0-0-0-0-0-0-0-0-0-0-" + cityCode + "/p0";
  // A search without jobs has a no-result block where the list would be.
  static const std::string kResultList = "class=\"joblist_b_border\"";
  pages.FRecognised = [&cut](const std::string& page) {
    return cut.Contains(page, kResultList) || cut.Contains(page, "<div class=\"no-result\">");
  };
  pages.FRows = [&cut](std::string& page) {
    std::string list = cut.CutBlock(page, kResultList, "<table", "</table>", TSource::kRemoveSpan);
    return TBlockReader(std::move(list), "class=\"border_divied\"", "<td", "</td>");
  };
  // The cells are cut from their class or width attribute.
  pages.FCard = [&cut](std::string& row) {
    TCard card;
    std::string titleCell = CutCell(cut, row, "class=\"joblist_jobname\"");
    card.FUrl = cut.CutBetween(titleCell, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(titleCell);
    card.FCompany = cut.StripTags(CutCell(cut, row, "class=\"joblist_a\""));
    // Two cells of a row are 105 wide; the second holds the date.
    CutCell(cut, row, "width=\"105\"");
    card.FDate = cut.StripTags(CutCell(cut, row, "width=\"105\""));
    return card;
  };
  // The next page's link is the one around "下一页", quoted with single
  // quotes; its path holds the keyword as text again (the page was
  // decoded), so the whole URL is encoded once more, and an escape
  // already in the path becomes "%25..".
  pages.FNextUrl = [&run, &cut, &siteRoot](std::string& page) -> std::optional<std::string> {
    std::string pager =
        cut.CutBlock(page, "class=\"page_list\"", "<div", "</div>", TSource::kRemoveSpan);
    if (!cut.Contains(pager, kNextPage)) return std::nullopt;
    std::string nextLink =
        cut.CutBackward(pager, kNextPage, ">", "<a", TMarkers::kBoth, TSource::kKeep);
    return run.FSystem.EncodeUtf8Param(
        siteRoot + cut.CutBetween(nextLink, "href='", "'", TMarkers::kNeither, TSource::kKeep));
  };
  run.ReadResultPages(pages);
}
