// SearchChinahr: the ChinaHR site run. ChinaHR serves UTF-8, so every page is
// fetched converted to GBK; the keyword stands UTF-8 encoded in the path of
// the search URL, and the city code closes a list of hyphenated zeros.
#include <string>

#include "KorvantaSettings.h"
#include "UCodePage.h"
#include "UWebGetThread.h"

void TWebGetThread::SearchChinahr() {
  static const std::string kSiteName = Gbk(u8"中华英才");
  static const std::string kStatusPrefix = Gbk(u8"中华英才第");
  static const std::string kStatusSuffix = Gbk(u8"页");
  static const std::string kNextPage = Gbk(u8"下一页");
  const std::string siteRoot = std::string("http://") + korvanta_settings::kHostChinahr;

  // City lookup: the first anchor of the city chooser that names the city
  // holds the city code as the argument of its selectCity call.
  std::string entryPage = FSpider->GetPageUtf8(FProjConst->FUrlChinahr);
  std::string cityBlock = FStringPlus->CutBlock(entryPage, "class=\"fl\"", "<div", "</div>", 0);
  std::string anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  while (!anchor.empty() && !FStringPlus->Contains(anchor, FCity)) {
    anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  }
  std::string cityCode =
      FStringPlus->CutBetween(anchor, "onclick=\"return selectCity('", "'", 3, 0);
  if (cityCode.empty()) return;

  std::string searchUrl = siteRoot + "/so/" + FSystem->EncodeUtf8Param(FKeyword) +
                          "/0-0-0-0-0-0-0-0-0-0-0-0-0-" + cityCode + "/p0";
  FPageNo = 1;
  while (FPageNo <= FPagesChinahr) {
    FMessage = kStatusPrefix + std::to_string(FPageNo) + kStatusSuffix;
    ShowProgress();

    std::string page = FSpider->GetPageUtf8(searchUrl);
    std::string list =
        FStringPlus->CutBlock(page, "class=\"joblist_b_border\"", "<table", "</table>", 1);
    FMessage.clear();
    FBatchCards.clear();
    // Cuts that start at an attribute begin inside the cell's opening tag
    // (class="joblist_a">...); the "<" put in front makes that rest a tag
    // that StripTags removes.
    std::string row = FStringPlus->CutBlock(list, "class=\"border_divied\"", "<td", "</td>", 1);
    while (!row.empty()) {
      std::string titleCell =
          "<" + FStringPlus->CutBlock(row, "class=\"joblist_jobname\"", "<td", "</td>", 1);
      std::string url = FStringPlus->CutBetween(titleCell, "href=\"", "\"", 3, 0);
      std::string title = FStringPlus->StripTags(titleCell);
      std::string company = FStringPlus->StripTags(
          "<" + FStringPlus->CutBlock(row, "class=\"joblist_a\"", "<td", "</td>", 1));
      // Two cells carry width="105"; the date is the second.
      FStringPlus->CutBlock(row, "width=\"105\"", "<td", "</td>", 1);
      std::string date = FStringPlus->StripTags(
          "<" + FStringPlus->CutBlock(row, "width=\"105\"", "<td", "</td>", 1));
      ++FCardNo;
      FMessage += FormatCard(kSiteName, url, company, title, date);
      FBatchCards.push_back(TCard{FCardNo, kSiteName, url, company, title, date});
      row = FStringPlus->CutBlock(list, "class=\"border_divied\"", "<td", "</td>", 1);
    }
    ShowResults();
    ++FPageNo;

    std::string pager = FStringPlus->CutBlock(page, "class=\"page_list\"", "<div", "</div>", 1);
    if (!FStringPlus->Contains(pager, kNextPage)) return;
    std::string nextLink = FStringPlus->CutBackward(pager, kNextPage, ">", "<a", 0, 0);
    // The pager quotes its links with single quotes. The link path holds the
    // keyword as GBK text again (the page was converted), so the whole URL is
    // encoded once more; an escape already in the path becomes "%25..".
    std::string linkPath = FStringPlus->CutBetween(nextLink, "href='", "'", 3, 0);
    searchUrl = FSystem->EncodeUtf8Param(siteRoot + linkPath);
  }
}
