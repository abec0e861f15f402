// Search58: the 58 site run. 58 serves UTF-8, so every page is fetched
// converted to GBK. The link of the city's own site (ending in "/") is the
// base of every later URL of the run.
#include <string>

#include "UCodePage.h"
#include "UWebGetThread.h"

void TWebGetThread::Search58() {
  static const std::string kSiteName = Gbk(u8"58同城");
  static const std::string kStatusPrefix = Gbk(u8"58同城第");
  static const std::string kStatusSuffix = Gbk(u8"页");

  // City lookup: the first anchor of the city list that names the city links
  // to the city's own site.
  std::string entryPage = FSpider->GetPageUtf8(FProjConst->FUrl58);
  std::string cityBlock =
      FStringPlus->CutBetween(entryPage, "<dl id=\"clist\">", "<div class=\"footer\">", 0, 0);
  std::string anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  while (!anchor.empty() && !FStringPlus->Contains(anchor, FCity)) {
    anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  }
  std::string cityUrl = FStringPlus->CutBetween(anchor, "href=\"", "\"", 3, 0);
  if (cityUrl.empty()) return;

  std::string searchUrl = cityUrl + "job/?key=" + FSystem->EncodeUtf8Param(FKeyword);
  FPageNo = 1;
  while (FPageNo <= FPages58) {
    FMessage = kStatusPrefix + std::to_string(FPageNo) + kStatusSuffix;
    ShowProgress();

    std::string page = FSpider->GetPageUtf8(searchUrl);
    std::string list = FStringPlus->CutBlock(page, "<div id=\"infolist\"", "<div", "</div>", 1);
    FMessage.clear();
    FBatchCards.clear();
    // The company and date cells are cut from their own "<dd", so unlike the
    // attribute-started cuts of other sites they need no "<" in front.
    std::string row = FStringPlus->CutBlock(list, "<dl logr=\"", "<dl", "</dl>", 1);
    while (!row.empty()) {
      std::string titleElement = FStringPlus->CutBlock(row, "<dt", "<dt", "</dt>", 1);
      // A dt may hold more links (a company badge, say); only the first is the job.
      std::string titleLink = FStringPlus->CutBetween(titleElement, "<a", "</a>", 0, 0);
      std::string url = FStringPlus->CutBetween(titleLink, "href=\"", "\"", 3, 0);
      std::string title = FStringPlus->StripTags(titleLink);
      std::string company = FStringPlus->StripTags(
          FStringPlus->CutBlock(row, "<dd class=\"w271\"", "<dd", "</dd>", 1));
      std::string date = FStringPlus->StripTags(
          FStringPlus->CutBlock(row, "<dd class=\"w68\"", "<dd", "</dd>", 1));
      ++FCardNo;
      FMessage += FormatCard(kSiteName, url, company, title, date);
      FBatchCards.push_back(TCard{FCardNo, kSiteName, url, company, title, date});
      row = FStringPlus->CutBlock(list, "<dl logr=\"", "<dl", "</dl>", 1);
    }
    ShowResults();
    ++FPageNo;

    std::string pager = FStringPlus->CutBlock(page, "class=\"pager\"", "<div", "</div>", 1);
    if (!FStringPlus->Contains(pager, "class=\"next\"")) return;
    // Cut forwards from the class, so the next link carries its href after it.
    std::string nextTag = FStringPlus->CutBetween(pager, "class=\"next\"", "\">", 0, 0);
    std::string linkPath = FStringPlus->CutBetween(nextTag, "href=\"", "\"", 3, 0);
    // The path starts with "/" and the city URL ends with one: drop the first
    // character so the slash is not doubled.
    searchUrl = cityUrl + linkPath.substr(linkPath.empty() ? 0 : 1);
  }
}
