// The 58 site run. 58 serves UTF-8: its pages are converted to GBK when
// fetched. The link of the city's own site, ending in "/", is the base of
// every later URL of the run.
#include "search/UWebGetThread.h"

#include <string>
#include <utility>

#include "text/UBlockReader.h"
#include "web/UCodePage.h"

void TWebGetThread::Search58() {
  TStringPlus& cut = *FStringPlus;

  // City lookup: the city list's anchor links to the city's own site.
  std::string entryPage = FSpider->GetPageUtf8(FSite->FEntryUrl);
  std::string cityBlock =
      cut.CutBetween(entryPage, "<dl id=\"clist\">", "<div class=\"footer\">", 0, 0);
  const bool listRecognised = !cityBlock.empty();  // before the anchors are cut out
  const std::string cityUrl = CityValue(std::move(cityBlock), "href=\"", "\"");
  if (cityUrl.empty()) return NoteCityNotFound(listRecognised);

  std::string searchUrl = cityUrl + "job/?key=" + FSystem->EncodeUtf8Param(FRequest.FKeyword);
  FPageNo = 1;

  while (FPageNo <= FRequest.FPages58) {
    HandOverProgress();
    std::string page = FSpider->GetPageUtf8(searchUrl);

    // The company and date cells are cut from their own "<dd", so they need
    // no "<" in front before StripTags.
    TPageBatch batch;
    std::string list = cut.CutBlock(page, "<div id=\"infolist\"", "<div", "</div>", 1);
    // The rows, as CutBlock(list, ..., 1) would take them out one by one.
    TBlockReader rows(std::move(list), "<dl logr=\"", "<dl", "</dl>");
    std::string row = rows.Next();
    while (!row.empty()) {
      // A dt may hold further links after the job's own; only the first counts.
      std::string titleElement = cut.CutBlock(row, "<dt", "<dt", "</dt>", 1);
      std::string titleLink = cut.CutBetween(titleElement, "<a", "</a>", 0, 0);
      const std::string url = cut.CutBetween(titleLink, "href=\"", "\"", 3, 0);
      const std::string title = cut.StripTags(titleLink);
      const std::string company =
          cut.StripTags(cut.CutBlock(row, "<dd class=\"w271\"", "<dd", "</dd>", 1));
      const std::string date =
          cut.StripTags(cut.CutBlock(row, "<dd class=\"w68\"", "<dd", "</dd>", 1));
      AddCard(batch, url, company, title, date);
      row = rows.Next();
    }
    NoteResultPage(batch);
    HandOverBatch(std::move(batch));
    ++FPageNo;

    // The next link is cut forwards from its class, so its href comes after
    // the class. Its path begins with "/" and the city URL ends with one:
    // dropping the path's first character keeps the slash single.
    std::string pager = cut.CutBlock(page, "class=\"pager\"", "<div", "</div>", 1);
    if (!cut.Contains(pager, "class=\"next\"")) return;
    std::string nextTag = cut.CutBetween(pager, "class=\"next\"", "\">", 0, 0);
    const std::string linkPath = cut.CutBetween(nextTag, "href=\"", "\"", 3, 0);
    searchUrl = cityUrl + linkPath.substr(linkPath.empty() ? 0 : 1);
  }
}
