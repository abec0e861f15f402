// The Ganji site run. Ganji serves UTF-8. The city's link less its trailing "/" is the base of
// every later URL, job links included. Result pages come in one of two layouts that differ only in
// their markers.
#include <string>
#include <utility>

#include "search/USiteRun.h"
#include "search/USiteRuns.h"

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

void RunGanji(TSiteRun& run) {
  static const std::string kNextPage = u8"下一页";
  TStringPlus& cut = run.FCut;
  auto cutBlock = [&cut](std::string& source, const TBlockMarkers& markers) {
    return cut.CutBlock(source, markers.FStart, markers.FOpen, markers.FClose,
                        TSource::kRemoveSpan);
  };

  // City lookup: the index page's anchor links to the city's own site.
  const std::string cityLink = run.FindCity(
      run.FSite.FEntryUrl,
      [&cut](std::string& entryPage) {
        return cut.CutBetween(entryPage, "class=\"all-city\"", "class=\"link clear\"",
                              TMarkers::kNeither, TSource::kKeep);
      },
      "href=\"", "\"");
  if (cityLink.empty()) return;
  // The link ends with the "/" of the city site's root; every path appended
  // later brings its own leading "/".
  const std::string cityBase = cityLink.substr(0, cityLink.size() - 1);

  TResultPages pages;
  pages.FFirstUrl = cityBase + "/zhaopin/?action=matchKeyword&cate=zhaopin&keyword=" +
                    run.FSystem.EncodeUtf8Param(run.FRequest.FKeyword);

  // The layout is decided once, from a probe fetch of the first page, and
  // kept for every page of the run. The probe text serves nothing else, so
  // the page loop fetches the first page a second time. The marker lacks the
  // closing quote so that it matches the start of layout A's row class; an
  // empty probe means layout B.
  const TGanjiLayout& layout =
      cut.Contains(run.ReadProbe(pages.FFirstUrl), "class=\"list-sty1-bg") ? kLayoutA : kLayoutB;

  // There is no list element: a result page holds a row of either layout (a
  // page of the other layout is the site's, though the run cuts no rows from
  // it) or, when the search has no jobs, the no-data block.
  pages.FRecognised = [&cut](const std::string& page) {
    return cut.Contains(page, kLayoutA.FRow.FStart) || cut.Contains(page, kLayoutB.FRow.FStart) ||
           cut.Contains(page, "<div class=\"noData\">");
  };
  // There is no list block: the rows are taken from a copy of the page, as
  // CutBlock(copy, ..., TSource::kRemoveSpan) would take them out one by one, and the page
  // itself stays whole for the pager.
  pages.FRows = [&layout](std::string& page) {
    return TBlockReader(page, layout.FRow.FStart, layout.FRow.FOpen, layout.FRow.FClose);
  };
  pages.FCard = [&cut, &cutBlock, &layout, &cityBase](std::string& row) {
    TCard card;
    std::string titleElement = cutBlock(row, layout.FTitle);
    std::string titleLink =
        cut.CutBetween(titleElement, "<a", "</a>", TMarkers::kBoth, TSource::kKeep);
    card.FUrl =
        cityBase + cut.CutBetween(titleLink, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(titleLink);
    // Only a linked company name counts; a name written as plain text is dropped.
    std::string companyElement = cutBlock(row, layout.FCompany);
    card.FCompany = cut.StripTags(
        cut.CutBetween(companyElement, "<a", "</a>", TMarkers::kBoth, TSource::kKeep));
    // The date is cut from an attribute, so the cut begins inside the
    // opening tag; the "<" put in front turns that rest into a tag that
    // StripTags removes.
    card.FDate = cut.StripTags("<" + cutBlock(row, layout.FDate));
    return card;
  };
  // The next link is the nearest "<a" before "下一页"; its href is a path
  // on the city's site.
  pages.FNextUrl = [&cut, &cutBlock, &layout,
                    &cityBase](std::string& page) -> std::optional<std::string> {
    std::string pager = cutBlock(page, layout.FPager);
    if (!cut.Contains(pager, kNextPage)) return std::nullopt;
    std::string nextLink =
        cut.CutBackward(pager, "", kNextPage, "<a", TMarkers::kBoth, TSource::kKeep);
    return cityBase + cut.CutBetween(nextLink, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
  };
  run.ReadResultPages(pages);
}
