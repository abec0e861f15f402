// SearchZhaopin: the Zhaopin site run. Zhaopin serves UTF-8, so every page is
// fetched converted to GBK. The city lookup takes two pages: the city map
// gives the link of the city's own page, and that page gives the location
// value the search expects.
#include <string>

#include "KorvantaSettings.h"
#include "UCodePage.h"
#include "UWebGetThread.h"

void TWebGetThread::SearchZhaopin() {
  static const std::string kSiteName = Gbk(u8"智联招聘");
  static const std::string kStatusPrefix = Gbk(u8"智联招聘第");
  static const std::string kStatusSuffix = Gbk(u8"页");

  // City lookup: the first anchor of the city map that names the city links
  // to the city's page; its JobLocation element holds the location value.
  std::string entryPage = FSpider->GetPageUtf8(FProjConst->FUrlZhaopin);
  std::string cityBlock =
      FStringPlus->CutBlock(entryPage, "class=\"tab-content\"", "<div", "</div>", 1);
  std::string anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  while (!anchor.empty() && !FStringPlus->Contains(anchor, FCity)) {
    anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  }
  std::string cityPageUrl = FStringPlus->CutBetween(anchor, "<a href=\"", "\"", 3, 0);
  if (cityPageUrl.empty()) return;
  std::string cityPage = FSpider->GetPageUtf8(cityPageUrl);
  std::string locationElement = FStringPlus->CutBetween(cityPage, "JobLocation", "/>", 0, 0);
  std::string location = FStringPlus->CutBetween(locationElement, "value=\"", "\"", 3, 0);

  // The location value enters the URL as it stands, GBK bytes included and
  // unencoded, unlike the keyword; an empty value still searches.
  std::string searchUrl = std::string("http://") + korvanta_settings::kHostZhaopinSearch +
                          "/jobs/searchresult.ashx?jl=" + location +
                          "&kw=" + FSystem->EncodeUtf8Param(FKeyword) + "&sm=0&p=1";
  FPageNo = 1;
  while (FPageNo <= FPagesZhaopin) {
    FMessage = kStatusPrefix + std::to_string(FPageNo) + kStatusSuffix;
    ShowProgress();

    std::string page = FSpider->GetPageUtf8(searchUrl);
    std::string list =
        FStringPlus->CutBlock(page, "class=\"search-result-cont\"", "<div", "</div>", 1);
    FMessage.clear();
    FBatchCards.clear();
    // Cuts that start at an attribute begin inside the cell's opening tag
    // (class="Companyname">...); the "<" put in front makes that rest a tag
    // that StripTags removes.
    std::string row = FStringPlus->CutBlock(list, "class=\"showTR\"", "<tr", "</tr>", 1);
    while (!row.empty()) {
      std::string titleCell =
          "<" + FStringPlus->CutBlock(row, "class=\"Jobname\"", "<td", "</td>", 1);
      std::string url = FStringPlus->CutBetween(titleCell, "href=\"", "\"", 3, 0);
      std::string title = FStringPlus->StripTags(titleCell);
      std::string company = FStringPlus->StripTags(
          "<" + FStringPlus->CutBlock(row, "class=\"Companyname\"", "<td", "</td>", 1));
      std::string date = FStringPlus->StripTags(
          "<" + FStringPlus->CutBlock(row, "class=\"releasetime\"", "<td", "</td>", 1));
      ++FCardNo;
      FMessage += FormatCard(kSiteName, url, company, title, date);
      FBatchCards.push_back(TCard{FCardNo, kSiteName, url, company, title, date});
      row = FStringPlus->CutBlock(list, "class=\"showTR\"", "<tr", "</tr>", 1);
    }
    ShowResults();
    ++FPageNo;

    std::string pager = FStringPlus->CutBlock(page, "class=\"pagesDown\"", "<div", "</div>", 1);
    if (!FStringPlus->Contains(pager, "class=\"next-page\"")) return;
    // Found backwards from the class, so the next link must carry its href
    // before its class; otherwise the href of an earlier link is taken.
    std::string nextLink =
        FStringPlus->CutBackward(pager, "", "class=\"next-page\"", "href=\"", 0, 0);
    searchUrl = FStringPlus->CutBetween(nextLink, "href=\"", "\"", 3, 0);
  }
}
