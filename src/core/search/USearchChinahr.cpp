// The ChinaHR site run. ChinaHR serves UTF-8: its pages are converted to GBK
// when fetched, the keyword stands UTF-8 encoded in the path of the search
// URL, and the city code closes a list of thirteen hyphenated zeros.
#include "search/UWebGetThread.h"

#include <string>
#include <utility>

#include "text/UBlockReader.h"
#include "web/UCodePage.h"

using korvanta::Gbk;

void TWebGetThread::SearchChinahr() {
  static const std::string kNextPage = Gbk(u8"下一页");
  TStringPlus& cut = *FStringPlus;
  const std::string siteRoot = std::string("http://") + FSite->FSearchHost;

  // City lookup: the city chooser's anchors call selectCity with the code.
  std::string entryPage = FSpider->GetPageUtf8(FSite->FEntryUrl);
  std::string cityBlock = cut.CutBlock(entryPage, "class=\"fl\"", "<div", "</div>", 0);
  const bool listRecognised = !cityBlock.empty();  // before the anchors are cut out
  const std::string cityCode =
      CityValue(std::move(cityBlock), "onclick=\"return selectCity('", "'");
  if (cityCode.empty()) return NoteCityNotFound(listRecognised);

  std::string searchUrl = siteRoot + "/so/" + FSystem->EncodeUtf8Param(FRequest.FKeyword) +
                          "/0-0-0-0-0-0-0-0-0-0-0-0-0-" + cityCode + "/p0";
  FPageNo = 1;

  while (FPageNo <= FRequest.FPagesChinahr) {
    HandOverProgress();
    std::string page = FSpider->GetPageUtf8(searchUrl);

    // The cells are cut from their class or width attribute, so each cut
    // begins inside the cell's opening tag (class="joblist_a">...). The "<"
    // put in front turns that rest into a tag that StripTags removes.
    TPageBatch batch;
    std::string list = cut.CutBlock(page, "class=\"joblist_b_border\"", "<table", "</table>", 1);
    // The rows, as CutBlock(list, ..., 1) would take them out one by one.
    TBlockReader rows(std::move(list), "class=\"border_divied\"", "<td", "</td>");
    std::string row = rows.Next();
    while (!row.empty()) {
      std::string titleCell =
          "<" + cut.CutBlock(row, "class=\"joblist_jobname\"", "<td", "</td>", 1);
      const std::string url = cut.CutBetween(titleCell, "href=\"", "\"", 3, 0);
      const std::string title = cut.StripTags(titleCell);
      const std::string company =
          cut.StripTags("<" + cut.CutBlock(row, "class=\"joblist_a\"", "<td", "</td>", 1));
      // Two cells of a row are 105 wide; the second holds the date.
      cut.CutBlock(row, "width=\"105\"", "<td", "</td>", 1);
      const std::string date =
          cut.StripTags("<" + cut.CutBlock(row, "width=\"105\"", "<td", "</td>", 1));
      AddCard(batch, url, company, title, date);
      row = rows.Next();
    }
    NoteResultPage(batch);
    HandOverBatch(std::move(batch));
    ++FPageNo;

    // The next page's link is the one around "下一页", quoted with single
    // quotes; its path holds the keyword as GBK again (the page was
    // converted), so the whole URL is encoded once more, and an escape
    // already in the path becomes "%25..".
    std::string pager = cut.CutBlock(page, "class=\"page_list\"", "<div", "</div>", 1);
    if (!cut.Contains(pager, kNextPage)) return;
    std::string nextLink = cut.CutBackward(pager, kNextPage, ">", "<a", 0, 0);
    searchUrl = FSystem->EncodeUtf8Param(siteRoot + cut.CutBetween(nextLink, "href='", "'", 3, 0));
  }
}
