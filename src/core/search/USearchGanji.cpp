// SearchGanji: the Ganji site run. Ganji serves UTF-8, so every page is
// fetched converted to GBK. The city's link less its trailing "/" is the base
// of every later URL, job links included. The site serves its result pages in
// one of two layouts, which differ only in their markers.
#include <string>

#include "UCodePage.h"
#include "UWebGetThread.h"

namespace {

// A balanced block: start marker, open tag, close tag (TStringPlus::CutBlock).
struct TBlockMarkers {
  const char* FStart;
  const char* FOpen;
  const char* FClose;
};

struct TGanjiLayout {
  TBlockMarkers FRow;    // cut from the page
  TBlockMarkers FTitle;  // the rest from the row
  TBlockMarkers FCompany;
  TBlockMarkers FDate;
  TBlockMarkers FPager;  // cut from the page
};

const TGanjiLayout kLayoutA = {
    {"<dl class=\"list-sty1-bg clearfix\"", "<dl", "</dl>"},
    {"<div class=\"fl j-title\"", "<div", "</div>"},
    {"class=\"fl j-comp\"", "<div", "</div>"},
    {"class=\"time mt-24\"", "<p", "</p>"},
    {"class=\"new-pageBox\"", "<div", "</div>"},
};

const TGanjiLayout kLayoutB = {
    {"<dl class=\"list-noimg job-list\"", "<dl", "</dl>"},
    {"<dt", "<dt", "</dt>"},
    {"class=\"company\"", "<dd", "</dd>"},
    {"class=\"pub-time\"", "<dd", "</dd>"},
    {"class=\"pageBox\"", "<div", "</div>"},
};

}  // namespace

void TWebGetThread::SearchGanji() {
  static const std::string kSiteName = Gbk(u8"赶集网");
  static const std::string kStatusPrefix = Gbk(u8"赶集网第");
  static const std::string kStatusSuffix = Gbk(u8"页");
  static const std::string kNextPage = Gbk(u8"下一页");
  auto cutBlock = [this](std::string& source, const TBlockMarkers& markers) {
    return FStringPlus->CutBlock(source, markers.FStart, markers.FOpen, markers.FClose, 1);
  };

  // City lookup: the first anchor of the city list that names the city links
  // to the city's own site.
  std::string entryPage = FSpider->GetPageUtf8(FProjConst->FUrlGanji);
  std::string cityBlock =
      FStringPlus->CutBetween(entryPage, "class=\"all-city\"", "class=\"link clear\"", 3, 0);
  std::string anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  while (!anchor.empty() && !FStringPlus->Contains(anchor, FCity)) {
    anchor = FStringPlus->CutBetween(cityBlock, "<a", "</a>", 0, 1);
  }
  std::string cityLink = FStringPlus->CutBetween(anchor, "href=\"", "\"", 3, 0);
  if (cityLink.empty()) return;
  // The link ends with the "/" of the city site's root; every path appended
  // later brings its own leading "/".
  const std::string cityBase = cityLink.substr(0, cityLink.size() - 1);

  std::string searchUrl = cityBase + "/zhaopin/?action=matchKeyword&cate=zhaopin&keyword=" +
                          FSystem->EncodeUtf8Param(FKeyword);
  FPageNo = 1;
  // The layout is decided once from a probe fetch of the first page and kept
  // for the whole run; the probe text is thrown away, so the page loop fetches
  // the first page a second time. The marker has no closing quote so that it
  // matches the start of layout A's row class. An empty probe means layout B.
  const TGanjiLayout& layout =
      FStringPlus->Contains(FSpider->GetPageUtf8(searchUrl), "class=\"list-sty1-bg") ? kLayoutA
                                                                                     : kLayoutB;
  while (FPageNo <= FPagesGanji) {
    FMessage = kStatusPrefix + std::to_string(FPageNo) + kStatusSuffix;
    ShowProgress();

    std::string page = FSpider->GetPageUtf8(searchUrl);
    // There is no list block: rows are consumed from a work copy so that the
    // page itself stays whole for the pager.
    std::string workCopy = page;
    FMessage.clear();
    FBatchCards.clear();
    std::string row = cutBlock(workCopy, layout.FRow);
    while (!row.empty()) {
      std::string titleElement = cutBlock(row, layout.FTitle);
      std::string titleLink = FStringPlus->CutBetween(titleElement, "<a", "</a>", 0, 0);
      std::string url = cityBase + FStringPlus->CutBetween(titleLink, "href=\"", "\"", 3, 0);
      std::string title = FStringPlus->StripTags(titleLink);
      // Only a linked company name is taken; plain text beside it is not.
      std::string companyElement = cutBlock(row, layout.FCompany);
      std::string company =
          FStringPlus->StripTags(FStringPlus->CutBetween(companyElement, "<a", "</a>", 0, 0));
      // The date markers are attributes, so the cut begins inside the opening
      // tag; the "<" put in front makes that rest a tag that StripTags removes.
      std::string date = FStringPlus->StripTags("<" + cutBlock(row, layout.FDate));
      ++FCardNo;
      FMessage += FormatCard(kSiteName, url, company, title, date);
      FBatchCards.push_back(TCard{FCardNo, kSiteName, url, company, title, date});
      row = cutBlock(workCopy, layout.FRow);
    }
    ShowResults();
    ++FPageNo;

    std::string pager = cutBlock(page, layout.FPager);
    if (!FStringPlus->Contains(pager, kNextPage)) return;
    std::string nextLink = FStringPlus->CutBackward(pager, "", kNextPage, "<a", 0, 0);
    searchUrl = cityBase + FStringPlus->CutBetween(nextLink, "href=\"", "\"", 3, 0);
  }
}
