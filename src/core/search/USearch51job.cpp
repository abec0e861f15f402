// The 51job site run. 51job serves GBK: its pages are cut as fetched and the
// keyword goes into the URL as its GBK bytes, every byte percent-encoded.
#include "search/UWebGetThread.h"

#include <string>
#include <utility>

#include "text/UBlockReader.h"
#include "web/UCodePage.h"

void TWebGetThread::Search51job() {
  TStringPlus& cut = *FStringPlus;

  // City lookup. A province name in an anchor's text gets a "</a>" right
  // after it, so an anchor ends there: "广东省广州" can no longer match 广州.
  std::string entryPage = FSpider->GetPage(FSite->FEntryUrl, false);
  std::string cityBlock =
      cut.CutBetween(entryPage, "typeSearchTbl2", "<div class=\"redbott\">", 3, 0);
  cut.SuffixEach(cityBlock, ProvinceNames(), "</a>");
  const bool listRecognised = !cityBlock.empty();  // before the anchors are cut out
  const std::string areaCode = CityValue(std::move(cityBlock), "list/", "%252C00");
  if (areaCode.empty()) return NoteCityNotFound(listRecognised);

  // The city link carries the separator after the code encoded twice
  // ("%252C00"), the search URL once ("%2C00").
  std::string searchUrl = std::string("http://") + FSite->FSearchHost +
                          "/jobsearch/search_result.php?fromJs=1&jobarea=" + areaCode +
                          "%2C00&funtype=0000" +
                          "&industrytype=00&keyword=" + FSystem->EncodeBytes(FRequest.FKeyword) +
                          "&keywordtype=1&lang=c&stype=2&" + "postchannel=0000&fromType=1";
  FPageNo = 1;

  while (FPageNo <= FRequest.FPages51job) {
    HandOverProgress();
    std::string page = FSpider->GetPage(searchUrl, false);

    TPageBatch batch;
    std::string list = cut.CutBlock(page, "<div class=\"resultListDiv\">", "<div", "</div>", 1);
    // The rows, as CutBlock(list, ..., 1) would take them out one by one.
    TBlockReader rows(std::move(list), "<tr class=\"tr0\"", "<tr", "</tr>");
    std::string row = rows.Next();
    while (!row.empty()) {
      std::string titleCell = cut.CutBlock(row, "<td class=\"td1\"", "<td", "</td>", 1);
      const std::string url = cut.CutBetween(titleCell, "href=\"", "\"", 3, 0);
      const std::string title = cut.StripTags(titleCell);
      const std::string company =
          cut.StripTags(cut.CutBlock(row, "<td class=\"td2\"", "<td", "</td>", 1));
      const std::string date =
          cut.StripTags(cut.CutBlock(row, "<td class=\"td4\"", "<td", "</td>", 1));
      AddCard(batch, url, company, title, date);
      row = rows.Next();
    }
    NoteResultPage(batch);
    HandOverBatch(std::move(batch));
    ++FPageNo;

    // The next page's link is the one around the "pageron.gif" image; its
    // href is a whole URL.
    std::string pager =
        cut.CutBlock(page, "<div class=\"bt_center clearboth\"", "<div", "</div>", 1);
    if (!cut.Contains(pager, "pageron.gif")) return;
    std::string nextLink = cut.CutBackward(pager, "pageron.gif", ">", "<a", 0, 0);
    searchUrl = cut.CutBetween(nextLink, "href=\"", "\"", 3, 0);
  }
}
