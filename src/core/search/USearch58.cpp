// The 58 site run. 58 serves UTF-8. The link of the city's own site, ending in "/", is the base of
// every later URL of the run.
#include <string>
#include <utility>

#include "search/USiteRun.h"
#include "search/USiteRuns.h"

void Run58(TSiteRun& run) {
  TStringPlus& cut = run.FCut;

  // City lookup: the city list's anchor links to the city's own site.
  const std::string cityUrl = run.FindCity(
      run.FSite.FEntryUrl,
      [&cut](std::string& entryPage) {
        return cut.CutBetween(entryPage, "<dl id=\"clist\">", "<div class=\"footer\">",
                              TMarkers::kBoth, TSource::kKeep);
      },
      "href=\"", "\"");
  if (cityUrl.empty()) return;

  TResultPages pages;
  pages.FFirstUrl = cityUrl + "job/?key=" + run.FSystem.EncodeUtf8Param(run.FRequest.FKeyword);
  // A search without jobs keeps the result list, empty.
  static const std::string kResultList = "<div id=\"infolist\"";
  pages.FRecognised = [&cut](const std::string& page) { return cut.Contains(page, kResultList); };
  pages.FRows = [&cut](std::string& page) {
    std::string list = cut.CutBlock(page, kResultList, "<div", "</div>", TSource::kRemoveSpan);
    return TBlockReader(std::move(list), "<dl logr=\"", "<dl", "</dl>");
  };
  // The company and date cells are cut from their own "<dd", so they need
  // no "<" in front before StripTags.
  pages.FCard = [&cut](std::string& row) {
    TCard card;
    // A dt may hold further links after the job's own; only the first counts.
    std::string titleElement = cut.CutBlock(row, "<dt", "<dt", "</dt>", TSource::kRemoveSpan);
    std::string titleLink =
        cut.CutBetween(titleElement, "<a", "</a>", TMarkers::kBoth, TSource::kKeep);
    card.FUrl = cut.CutBetween(titleLink, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(titleLink);
    card.FCompany = cut.StripTags(
        cut.CutBlock(row, "<dd class=\"w271\"", "<dd", "</dd>", TSource::kRemoveSpan));
    card.FDate =
        cut.StripTags(cut.CutBlock(row, "<dd class=\"w68\"", "<dd", "</dd>", TSource::kRemoveSpan));
    return card;
  };
  // The next link is cut forwards from its class, so its href comes after
  // the class. Its path begins with "/" and the city URL ends with one:
  // dropping the path's first character keeps the slash single.
  pages.FNextUrl = [&cut, &cityUrl](std::string& page) -> std::optional<std::string> {
    std::string pager =
        cut.CutBlock(page, "class=\"pager\"", "<div", "</div>", TSource::kRemoveSpan);
    if (!cut.Contains(pager, "class=\"next\"")) return std::nullopt;
    std::string nextTag =
        cut.CutBetween(pager, "class=\"next\"", "\">", TMarkers::kBoth, TSource::kKeep);
    const std::string linkPath =
        cut.CutBetween(nextTag, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    return cityUrl + linkPath.substr(linkPath.empty() ? 0 : 1);
  };
  run.ReadResultPages(pages);
}
