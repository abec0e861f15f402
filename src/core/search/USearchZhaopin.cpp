// The Zhaopin site run. Zhaopin serves UTF-8: its pages are converted to GBK
// when fetched. The city lookup takes two pages: the city map links to the
// city's own page, and that page holds the location value the search expects.
#include "search/UWebGetThread.h"

#include <string>
#include <utility>

#include "text/UBlockReader.h"
#include "web/UCodePage.h"

void TWebGetThread::SearchZhaopin() {
  TStringPlus& cut = *FStringPlus;

  // City lookup: the city map's anchor links to the city's page, whose
  // JobLocation element carries the location value.
  std::string entryPage = FSpider->GetPageUtf8(FSite->FEntryUrl);
  std::string cityBlock = cut.CutBlock(entryPage, "class=\"tab-content\"", "<div", "</div>", 1);
  const bool listRecognised = !cityBlock.empty();  // before the anchors are cut out
  const std::string cityPageUrl = CityValue(std::move(cityBlock), "<a href=\"", "\"");
  if (cityPageUrl.empty()) return NoteCityNotFound(listRecognised);
  std::string cityPage = FSpider->GetPageUtf8(cityPageUrl);
  std::string locationElement = cut.CutBetween(cityPage, "JobLocation", "/>", 0, 0);
  const std::string location = cut.CutBetween(locationElement, "value=\"", "\"", 3, 0);
  NoteLookupPage(TSitePage::CityPage, !locationElement.empty());

  // The location value goes in as it stands, unencoded, GBK bytes and all;
  // an empty value still makes a search.
  std::string searchUrl = std::string("http://") + FSite->FSearchHost +
                          "/jobs/searchresult.ashx?jl=" + location +
                          "&kw=" + FSystem->EncodeUtf8Param(FRequest.FKeyword) + "&sm=0&p=1";
  FPageNo = 1;

  while (FPageNo <= FRequest.FPagesZhaopin) {
    HandOverProgress();
    std::string page = FSpider->GetPageUtf8(searchUrl);

    // The cells are cut from their class attribute, so each cut begins inside
    // the cell's opening tag (class="Companyname">...). The "<" put in front
    // turns that rest into a tag that StripTags removes.
    TPageBatch batch;
    std::string list = cut.CutBlock(page, "class=\"search-result-cont\"", "<div", "</div>", 1);
    // The rows, as CutBlock(list, ..., 1) would take them out one by one.
    TBlockReader rows(std::move(list), "class=\"showTR\"", "<tr", "</tr>");
    std::string row = rows.Next();
    while (!row.empty()) {
      std::string titleCell = "<" + cut.CutBlock(row, "class=\"Jobname\"", "<td", "</td>", 1);
      const std::string url = cut.CutBetween(titleCell, "href=\"", "\"", 3, 0);
      const std::string title = cut.StripTags(titleCell);
      const std::string company =
          cut.StripTags("<" + cut.CutBlock(row, "class=\"Companyname\"", "<td", "</td>", 1));
      const std::string date =
          cut.StripTags("<" + cut.CutBlock(row, "class=\"releasetime\"", "<td", "</td>", 1));
      AddCard(batch, url, company, title, date);
      row = rows.Next();
    }
    NoteResultPage(batch);
    HandOverBatch(std::move(batch));
    ++FPageNo;

    // The next link is found backwards from its class, so it must carry its
    // href before the class; otherwise an earlier link's href is taken. Its
    // href is a whole URL.
    std::string pager = cut.CutBlock(page, "class=\"pagesDown\"", "<div", "</div>", 1);
    if (!cut.Contains(pager, "class=\"next-page\"")) return;
    std::string nextLink = cut.CutBackward(pager, "", "class=\"next-page\"", "href=\"", 0, 0);
    searchUrl = cut.CutBetween(nextLink, "href=\"", "\"", 3, 0);
  }
}
