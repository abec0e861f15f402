// The Zhaopin site run. Zhaopin serves UTF-8. The city lookup takes two pages: the city map links
// to the city's own page, and that page holds the location value the search expects.
#include <string>
#include <utility>

#include "search/USiteRun.h"
#include "search/USiteRuns.h"

void RunZhaopin(TSiteRun& run) {
  TStringPlus& cut = run.FCut;

  // City lookup: the city map's anchor links to the city's page, whose
  // JobLocation element carries the location value.
  const std::string cityPageUrl = run.FindCity(
      run.FSite.FEntryUrl,
      [&cut](std::string& entryPage) {
        return cut.CutBlock(entryPage, "class=\"tab-content\"", "<div", "</div>",
                            TSource::kRemoveSpan);
      },
      "<a href=\"", "\"");
  if (cityPageUrl.empty()) return;
  std::string locationElement =
      run.ReadLookupPage(TSitePage::CityPage, cityPageUrl, [&cut](std::string& cityPage) {
        return cut.CutBetween(cityPage, "JobLocation", "/>", TMarkers::kBoth, TSource::kKeep);
      });
  const std::string location =
      cut.CutBetween(locationElement, "value=\"", "\"", TMarkers::kNeither, TSource::kKeep);

  // The location value goes in unencoded (FetchSitePage sends a Chinese one
  // as GBK bytes); an empty value still makes a search.
  TResultPages pages;
  pages.FFirstUrl = std::string("http://") + run.FSite.FSearchHost +
                    "/jobs/searchresult.ashx?jl=" + location +
                    "&kw=" + run.FSystem.EncodeUtf8Param(run.FRequest.FKeyword) + "&sm=0&p=1";
  // A search without jobs keeps the result list, empty.
  static const std::string kResultList = "class=\"search-result-cont\"";
  pages.FRecognised = [&cut](const std::string& page) { return cut.Contains(page, kResultList); };
  pages.FRows = [&cut](std::string& page) {
    std::string list = cut.CutBlock(page, kResultList, "<div", "</div>", TSource::kRemoveSpan);
    return TBlockReader(std::move(list), "class=\"showTR\"", "<tr", "</tr>");
  };
  // The cells are cut from their class attribute.
  pages.FCard = [&cut](std::string& row) {
    TCard card;
    std::string titleCell = CutCell(cut, row, "class=\"Jobname\"");
    card.FUrl = cut.CutBetween(titleCell, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(titleCell);
    card.FCompany = cut.StripTags(CutCell(cut, row, "class=\"Companyname\""));
    card.FDate = cut.StripTags(CutCell(cut, row, "class=\"releasetime\""));
    return card;
  };
  // The next link is found backwards from its class, so it must carry its
  // href before the class; otherwise an earlier link's href is taken. Its
  // href is a whole URL.
  pages.FNextUrl = [&cut](std::string& page) -> std::optional<std::string> {
    std::string pager =
        cut.CutBlock(page, "class=\"pagesDown\"", "<div", "</div>", TSource::kRemoveSpan);
    if (!cut.Contains(pager, "class=\"next-page\"")) return std::nullopt;
    std::string nextLink = cut.CutBackward(pager, "", "class=\"next-page\"", "href=\"",
                                           TMarkers::kBoth, TSource::kKeep);
    return cut.CutBetween(nextLink, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
  };
  run.ReadResultPages(pages);
}
