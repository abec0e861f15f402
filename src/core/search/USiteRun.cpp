/*
 * Carries out the steps that every site run shares. Each reading step fetches in the site's fetch
 * mode, notes the fetcher's last outcome in FOutcomes and returns the text it cut. The result-page
 * loop also hands status texts and card batches to the sink. RunSite frames one run: it hands over
 * the start, lets the site's own function drive the steps, and hands over the outcome last.
 */
#include "search/USiteRun.h"

#include <utility>
#include <vector>

std::string CutCell(TStringPlus& cut, std::string& row, const std::string& attribute) {
  return "<" + cut.CutBlock(row, attribute, "<td", "</td>", TSource::kRemoveSpan);
}

TSiteRun::TSiteRun(const TSearchRequest& request, const TJobSite& site, std::int32_t pageCount,
                   TwebSpider& spider, const TSiteSink& sink)
    : FRequest(request), FSite(site), FPageCount(pageCount), FSpider(spider), FSink(sink) {
  // The outcome is opened here, so every note the steps make belongs to this site.
  FOutcomes.Begin(site.FSiteName);
}

std::string TSiteRun::FindCity(
    const std::string& entryUrl,
    const std::function<std::string(std::string& entryPage)>& cutCityBlock,
    const std::string& valueStart, const std::string& valueEnd) {
  std::string entryPage = Fetch(entryUrl);
  std::string cityBlock = cutCityBlock(entryPage);
  // The first anchor that holds the city decides; the list is recognised
  // when any anchor carries a value, so the scan goes on past an empty one.
  std::string value;
  bool cityMet = false;
  bool listRecognised = false;
  // Each CutBetween takes the anchor out of cityBlock, so the next call yields the following
  // anchor; the scan stops early once both the city and a recognised list have been seen.
  for (std::string anchor =
           FCut.CutBetween(cityBlock, "<a", "</a>", TMarkers::kBoth, TSource::kRemoveSpan);
       !anchor.empty() && !(cityMet && listRecognised);
       anchor = FCut.CutBetween(cityBlock, "<a", "</a>", TMarkers::kBoth, TSource::kRemoveSpan)) {
    std::string anchorValue =
        FCut.CutBetween(anchor, valueStart, valueEnd, TMarkers::kNeither, TSource::kKeep);
    listRecognised = listRecognised || !anchorValue.empty();
    if (!cityMet && FCut.Contains(anchor, FRequest.FCity)) {
      cityMet = true;
      value = std::move(anchorValue);
    }
  }
  // A city found with an empty value is noted as not found too.
  if (value.empty()) FOutcomes.CityNotFound(FSpider.LastOutcome(), listRecognised);
  return value;
}

std::string TSiteRun::ReadLookupPage(TSitePage page, const std::string& url,
                                     const std::function<std::string(std::string& page)>& cut) {
  std::string text = Fetch(url);
  std::string found = cut(text);
  FOutcomes.LookupPage(page, FSpider.LastOutcome(), !found.empty());
  return found;
}

std::string TSiteRun::ReadProbe(const std::string& url) {
  std::string page = Fetch(url);
  FOutcomes.Probe(FSpider.LastOutcome());
  return page;
}

void TSiteRun::ReadResultPages(const TResultPages& pages) {
  static const std::string kPageNo = u8"第";
  static const std::string kPage = u8"页";
  const std::int32_t pageCount = FPageCount;
  std::string url = pages.FFirstUrl;
  for (std::int32_t pageNo = 1; pageNo <= pageCount; ++pageNo) {
    FSink({TSiteHandOver::TKind::kStatus,
           FSite.FSiteName + kPageNo + std::to_string(pageNo) + kPage,
           {},
           {}});
    std::string page = Fetch(url);
    const TFetchOutcome fetch = FSpider.LastOutcome();
    const bool recognised = pages.FRecognised(page);  // before the cuts take the list out

    std::vector<TCard> cards;
    std::size_t limit = 0;  // the limit the page went past, if any
    TBlockReader rows = pages.FRows(page);
    for (std::string row = rows.Next(); !row.empty(); row = rows.Next()) {
      // The check comes before each row is cut. With 19990 cards already handed over, the eleventh
      // row of a page stops it at kMaxCardsPerSite, and 10 cards go out.
      if (cards.size() == kMaxCardsPerPage || FCards + cards.size() == kMaxCardsPerSite) {
        // A limit is set only when another row follows, so a page that ends exactly at a limit is
        // not noted as passing it.
        limit = cards.size() == kMaxCardsPerPage ? kMaxCardsPerPage : kMaxCardsPerSite;
        break;
      }
      TCard card = pages.FCard(row);
      card.FSite = FSite.FSiteName;
      cards.push_back(std::move(card));
    }
    FOutcomes.ResultPage(pageNo, fetch, cards.size(), recognised);
    if (limit > 0) FOutcomes.CardLimit(pageNo, fetch, limit);
    FCards += cards.size();
    FSink({TSiteHandOver::TKind::kBatch, {}, std::move(cards), {}});
    // An unrecognised page or a passed limit ends the run before any next address is sought.
    if (limit > 0 || !recognised) return;

    const std::optional<std::string> next = pages.FNextUrl(page);
    if (!next) return;
    url = *next;
  }
}

TSiteOutcome TSiteRun::Outcome() {
  std::vector<TSiteOutcome> outcomes = FOutcomes.Finish();
  // Takes the first outcome Finish returns, the one Begin opened in the constructor; with none, a
  // default outcome.
  return outcomes.empty() ? TSiteOutcome() : std::move(outcomes.front());
}

std::string TSiteRun::Fetch(const std::string& url) {
  return FetchSitePage(FSite, FSpider, url);
}

void RunSite(const TJobSite& site, std::int32_t pageCount, const TSearchRequest& request,
             TwebSpider& spider, const TSiteSink& sink) {
  sink({TSiteHandOver::TKind::kSiteStarting, site.FSiteName, {}, {}});
  TSiteRun run(request, site, pageCount, spider, sink);
  // The site's own function decides the addresses and cuts, and drives the steps through run.
  site.FRun(run);
  sink({TSiteHandOver::TKind::kOutcome, {}, {}, run.Outcome()});
}
