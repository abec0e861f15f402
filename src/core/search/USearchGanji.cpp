// The Ganji site run. Ganji serves UTF-8: its pages are converted to GBK when
// fetched. The city's link less its trailing "/" is the base of every later
// URL, job links included. Result pages come in one of two layouts that differ
// only in their markers.
#include "search/UWebGetThread.h"

#include <string>
#include <utility>

#include "text/UBlockReader.h"
#include "web/UCodePage.h"

using korvanta::Gbk;

namespace {

// A balanced block: start marker, open tag, close tag (TStringPlus::CutBlock).
struct TBlockMarkers {
  const char* FStart;
  const char* FOpen;
  const char* FClose;
};

// The markers of one Ganji result page layout.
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
  static const std::string kNextPage = Gbk(u8"下一页");
  TStringPlus& cut = *FStringPlus;
  auto cutBlock = [&cut](std::string& source, const TBlockMarkers& markers) {
    return cut.CutBlock(source, markers.FStart, markers.FOpen, markers.FClose, 1);
  };

  // City lookup: the index page's anchor links to the city's own site.
  std::string entryPage = FSpider->GetPageUtf8(FSite->FEntryUrl);
  std::string cityBlock =
      cut.CutBetween(entryPage, "class=\"all-city\"", "class=\"link clear\"", 3, 0);
  const bool listRecognised = !cityBlock.empty();  // before the anchors are cut out
  const std::string cityLink = CityValue(std::move(cityBlock), "href=\"", "\"");
  if (cityLink.empty()) return NoteCityNotFound(listRecognised);
  // The link ends with the "/" of the city site's root; every path appended
  // later brings its own leading "/".
  const std::string cityBase = cityLink.substr(0, cityLink.size() - 1);

  std::string searchUrl = cityBase + "/zhaopin/?action=matchKeyword&cate=zhaopin&keyword=" +
                          FSystem->EncodeUtf8Param(FRequest.FKeyword);
  FPageNo = 1;

  // The layout is decided once, from a probe fetch of the first page, and
  // kept for every page of the run. The probe text serves nothing else, so
  // the page loop fetches the first page a second time. The marker lacks the
  // closing quote so that it matches the start of layout A's row class; an
  // empty probe means layout B.
  const TGanjiLayout& layout =
      cut.Contains(FSpider->GetPageUtf8(searchUrl), "class=\"list-sty1-bg") ? kLayoutA : kLayoutB;
  NoteProbe();

  while (FPageNo <= FRequest.FPagesGanji) {
    HandOverProgress();
    std::string page = FSpider->GetPageUtf8(searchUrl);

    // There is no list block: the rows are taken from a copy of the page, as
    // CutBlock(copy, ..., 1) would take them out one by one, and the page
    // itself stays whole for the pager.
    TPageBatch batch;
    TBlockReader rows(page, layout.FRow.FStart, layout.FRow.FOpen, layout.FRow.FClose);
    std::string row = rows.Next();
    while (!row.empty()) {
      std::string titleElement = cutBlock(row, layout.FTitle);
      std::string titleLink = cut.CutBetween(titleElement, "<a", "</a>", 0, 0);
      const std::string url = cityBase + cut.CutBetween(titleLink, "href=\"", "\"", 3, 0);
      const std::string title = cut.StripTags(titleLink);
      // Only a linked company name counts; a name written as plain text is dropped.
      std::string companyElement = cutBlock(row, layout.FCompany);
      const std::string company = cut.StripTags(cut.CutBetween(companyElement, "<a", "</a>", 0, 0));
      // The date is cut from an attribute, so the cut begins inside the
      // opening tag; the "<" put in front turns that rest into a tag that
      // StripTags removes.
      const std::string date = cut.StripTags("<" + cutBlock(row, layout.FDate));
      AddCard(batch, url, company, title, date);
      row = rows.Next();
    }
    NoteResultPage(batch);
    HandOverBatch(std::move(batch));
    ++FPageNo;

    // The next link is the nearest "<a" before "下一页"; its href is a path
    // on the city's site.
    std::string pager = cutBlock(page, layout.FPager);
    if (!cut.Contains(pager, kNextPage)) return;
    std::string nextLink = cut.CutBackward(pager, "", kNextPage, "<a", 0, 0);
    searchUrl = cityBase + cut.CutBetween(nextLink, "href=\"", "\"", 3, 0);
  }
}
