// The steps every site run shares (TSiteRun and RunSite), over a made-up site
// whose run only says where its pages are and how to cut them: what reaches
// the sink and in which order, the outcome that every fetch feeds, and the
// card limits of one result page and of one site in a search.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SearchDoubles.h"
#include "search/USiteRun.h"
#include "search/USites.h"

namespace {

const char kEntry[] = "http://made-up.test/cities";

// The result page n: rows rows, and a link to page n + 1 unless last.
std::string ResultPage(int n, std::size_t rows, bool last) {
  std::string html = "<ul class=\"jobs\">";
  for (std::size_t i = 1; i <= rows; ++i) {
    const std::string id = std::to_string(n) + "-" + std::to_string(i);
    html += "<li><a href=\"http://made-up.test/job/" + id + "\">job " + id + "</a><i>firm " + id +
            "</i><b>12-01</b></li>";
  }
  html += "</ul>";
  if (!last) html += "<p class=\"next\">http://made-up.test/p" + std::to_string(n + 1) + "</p>";
  return html;
}

std::string PageUrl(int n) {
  return "http://made-up.test/p" + std::to_string(n);
}

// The made-up site's run: a city list of anchors whose href is the first
// result page; rows are "<li" blocks; the next page's address stands in a
// "next" paragraph.
void RunMadeUp(TSiteRun& run) {
  TStringPlus& cut = run.FCut;
  const std::string firstUrl = run.FindCity(
      kEntry,
      [&cut](std::string& page) {
        return cut.CutBetween(page, "<div>", "</div>", TMarkers::kNeither, TSource::kKeep);
      },
      "href=\"", "\"");
  if (firstUrl.empty()) return;
  TResultPages pages;
  pages.FFirstUrl = firstUrl;
  pages.FRecognised = [&cut](const std::string& page) {
    return cut.Contains(page, "<ul class=\"jobs\">");
  };
  pages.FRows = [](std::string& page) { return TBlockReader(page, "<li", "<li", "</li>"); };
  pages.FCard = [&cut](std::string& row) {
    TCard card;
    card.FUrl = cut.CutBetween(row, "href=\"", "\"", TMarkers::kNeither, TSource::kKeep);
    card.FTitle = cut.StripTags(cut.CutBetween(row, "<a", "</a>", TMarkers::kBoth, TSource::kKeep));
    card.FCompany = cut.CutBetween(row, "<i>", "</i>", TMarkers::kNeither, TSource::kKeep);
    card.FDate = cut.CutBetween(row, "<b>", "</b>", TMarkers::kNeither, TSource::kKeep);
    return card;
  };
  pages.FNextUrl = [&cut](std::string& page) -> std::optional<std::string> {
    if (!cut.Contains(page, "class=\"next\"")) return std::nullopt;
    return cut.CutBetween(page, "class=\"next\">", "</p>", TMarkers::kNeither, TSource::kKeep);
  };
  run.ReadResultPages(pages);
}

const TJobSite kMadeUp = {"MadeUp",
                          "MadeUp",
                          "--made-up",
                          TFetchMode::Gbk,
                          "",
                          &RunMadeUp,
                          "MadeUp",
                          "made-up.test",
                          "http://www.made-up.test/",
                          ""};

// The memory fetcher, with each fetch's address and a 200 answer in its outcome.
class TAnsweringSpider : public TMemorySpider {
 public:
  using TMemorySpider::TMemorySpider;
  std::string GetPage(const std::string& address, bool includeHeaders) override {
    FLastOutcome = TFetchOutcome();
    FLastOutcome.FAddress = address;
    FLastOutcome.FHttpStatus = 200;
    return TMemorySpider::GetPage(address, includeHeaders);
  }
};

// What reached the sink: "start", "status:TEXT", "batch:N" (its card count)
// and "outcome"; the cards and the outcome themselves.
struct TSunk {
  std::vector<std::string> FLines;
  std::vector<TCard> FCards;
  TSiteOutcome FOutcome;
};

TSunk RunMadeUpSite(std::map<std::string, std::string> pages, int pageCount,
                    const std::string& city = "Beijing",
                    std::vector<std::string>* fetched = nullptr) {
  std::vector<std::string> ownLog;
  std::vector<std::string>& log = fetched ? *fetched : ownLog;
  std::mutex logLock;
  TAnsweringSpider spider(std::move(pages), log, logLock);
  TSearchRequest request;
  request.FCity = city;
  TSunk sunk;
  RunSite(kMadeUp, pageCount, request, spider, [&sunk](TSiteHandOver item) {
    switch (item.FKind) {
      case TSiteHandOver::TKind::kSiteStarting:
        sunk.FLines.push_back("start");
        break;
      case TSiteHandOver::TKind::kStatus:
        sunk.FLines.push_back("status:" + item.FStatus);
        break;
      case TSiteHandOver::TKind::kBatch:
        sunk.FLines.push_back("batch:" + std::to_string(item.FCards.size()));
        sunk.FCards.insert(sunk.FCards.end(), item.FCards.begin(), item.FCards.end());
        break;
      case TSiteHandOver::TKind::kOutcome:
        sunk.FLines.push_back("outcome");
        sunk.FOutcome = item.FOutcome;
        break;
    }
  });
  return sunk;
}

std::map<std::string, std::string> Site(const std::vector<std::size_t>& rowsPerPage) {
  std::map<std::string, std::string> pages;
  pages[kEntry] = "<div><a href=\"" + PageUrl(1) + "\">Beijing</a></div>";
  for (std::size_t n = 1; n <= rowsPerPage.size(); ++n) {
    pages[PageUrl(static_cast<int>(n))] =
        ResultPage(static_cast<int>(n), rowsPerPage[n - 1], n == rowsPerPage.size());
  }
  return pages;
}

std::string Status(int n) {
  return "status:MadeUp" + std::string(u8"第") + std::to_string(n) + u8"页";
}

TEST(SiteRunTest, HandsOverEachPageAndEndsWithItsOutcome) {
  // Page 2 has no rows but a next page; page 4 is linked from 3 but not read.
  const TSunk sunk = RunMadeUpSite(Site({2, 0, 1, 1}), 3);
  EXPECT_EQ(sunk.FLines, (std::vector<std::string>{"start", Status(1), "batch:2", Status(2),
                                                   "batch:0", Status(3), "batch:1", "outcome"}));
  ASSERT_EQ(sunk.FCards.size(), 3u);
  const TCard& card = sunk.FCards[0];
  EXPECT_EQ(card.FNo, 0);  // numbered by the search, not the run
  EXPECT_EQ(card.FSite, "MadeUp");
  EXPECT_EQ(card.FUrl, "http://made-up.test/job/1-1");
  EXPECT_EQ(card.FTitle, "job 1-1");
  EXPECT_EQ(card.FCompany, "firm 1-1");
  EXPECT_EQ(card.FDate, "12-01");
  EXPECT_EQ(sunk.FOutcome.FSite, "MadeUp");
  EXPECT_EQ(sunk.FOutcome.FState, TSiteState::Read);
  EXPECT_EQ(sunk.FOutcome.FPagesRead, 3);
  EXPECT_EQ(sunk.FOutcome.FCards, 3);
}

// The city lookup feeds the outcome however it ends: a run that returns
// early still ends with its outcome, after no status text.
TEST(SiteRunTest, TheCityLookupFeedsTheOutcome) {
  struct TCase {
    const char* FName;
    std::string FCity;
    bool FListServed;
    std::string FList;  // the city list's page; empty: the one of Site()
    TSiteState FState;
    int FCards;
    bool FNotRecognised;
  } cases[] = {
      {"city listed", "Beijing", true, "", TSiteState::Read, 2, false},
      {"city not listed", "Shanghai", true, "", TSiteState::CityNotListed, 0, false},
      // The memory fetcher answers a page it lacks with an empty 200 page.
      {"no city list", "Beijing", false, "", TSiteState::NotRead, 0, true},
      // The city's anchor lacks the value, another anchor has one: the list
      // is the run's, the city is not on it.
      {"city without a link", "Beijing", true,
       "<div><a>Beijing</a><a href=\"" + PageUrl(1) + "\">Tianjin</a></div>",
       TSiteState::CityNotListed, 0, false},
      {"links in another form", "Beijing", true,
       "<div><a data-url=\"" + PageUrl(1) + "\">Beijing</a><a data-url=\"x\">Tianjin</a></div>",
       TSiteState::NotRead, 0, true},
  };
  for (const TCase& c : cases) {
    std::map<std::string, std::string> pages = Site({2});
    if (!c.FListServed) pages.erase(kEntry);
    if (!c.FList.empty()) pages[kEntry] = c.FList;
    const TSunk sunk = RunMadeUpSite(pages, 1, c.FCity);
    EXPECT_EQ(sunk.FLines.front(), "start") << c.FName;
    EXPECT_EQ(sunk.FLines.back(), "outcome") << c.FName;
    EXPECT_EQ(sunk.FLines.size(), c.FCards > 0 ? 4u : 2u) << c.FName;
    EXPECT_EQ(sunk.FOutcome.FState, c.FState) << c.FName;
    EXPECT_EQ(sunk.FOutcome.FCards, c.FCards) << c.FName;
    EXPECT_EQ(sunk.FOutcome.FFailure.FNotRecognised, c.FNotRecognised) << c.FName;
  }
}

// A result page that lacks the result list is not one of the site's pages:
// the run hands over an empty batch for it and stops there, and the cards of
// the pages before stay. A list without rows is read as a page without jobs.
TEST(SiteRunTest, StopsAtAResultPageItDoesNotRecognise) {
  std::map<std::string, std::string> pages = Site({2, 0, 1, 1});
  const TSunk quiet = RunMadeUpSite(pages, 4);
  EXPECT_EQ(quiet.FOutcome.FState, TSiteState::Read);
  EXPECT_EQ(quiet.FOutcome.FPagesRead, 4);

  pages[PageUrl(2)] = "<ol class=\"jobs\"></ol><p class=\"next\">" + PageUrl(3) + "</p>";
  std::vector<std::string> fetched;
  const TSunk sunk = RunMadeUpSite(pages, 4, "Beijing", &fetched);
  EXPECT_EQ(sunk.FLines, (std::vector<std::string>{"start", Status(1), "batch:2", Status(2),
                                                   "batch:0", "outcome"}));
  EXPECT_EQ(fetched.back(), PageUrl(2));
  EXPECT_EQ(sunk.FOutcome.FState, TSiteState::StoppedEarly);
  EXPECT_EQ(sunk.FOutcome.FCards, 2);
  EXPECT_EQ(sunk.FOutcome.FPagesRead, 1);
  EXPECT_EQ(sunk.FOutcome.FFailure.FPageNo, 2);
  EXPECT_TRUE(sunk.FOutcome.FFailure.FNotRecognised);
}

// Past the cards one page, or one site in a search, may hand over, the run
// hands over the cards up to the limit and stops there, its outcome saying so.
TEST(SiteRunTest, StopsAtTheCardLimits) {
  struct TCase {
    const char* FName;
    std::vector<std::size_t> FRows;  // per page
    int FPageCount;
    std::vector<std::string> FLastLines;  // the run's last hand-overs
    TSiteState FState;
    int FStopPage;  // for CardLimit
    std::size_t FLimit;
    int FCards;
  } cases[] = {
      {"a page at the page limit",
       {kMaxCardsPerPage},
       1,
       {Status(1), "batch:2000", "outcome"},
       TSiteState::Read,
       0,
       0,
       2000},
      {"a page past the page limit",
       {5, kMaxCardsPerPage + 1, 3},
       3,
       {Status(2), "batch:2000", "outcome"},
       TSiteState::CardLimit,
       2,
       kMaxCardsPerPage,
       2005},
      {"pages past the site limit",
       std::vector<std::size_t>(11, 1999),
       20,
       {Status(11), "batch:10", "outcome"},
       TSiteState::CardLimit,
       11,
       kMaxCardsPerSite,
       20000},
      {"the site limit reached on a page's last card",
       {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 1},
       11,
       {Status(11), "batch:0", "outcome"},
       TSiteState::CardLimit,
       11,
       kMaxCardsPerSite,
       20000},
      {"the site limit reached on the last page read",
       std::vector<std::size_t>(10, 2000),
       10,
       {Status(10), "batch:2000", "outcome"},
       TSiteState::Read,
       0,
       0,
       20000},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> fetched;
    const TSunk sunk = RunMadeUpSite(Site(c.FRows), c.FPageCount, "Beijing", &fetched);
    ASSERT_GE(sunk.FLines.size(), c.FLastLines.size()) << c.FName;
    EXPECT_EQ(std::vector<std::string>(sunk.FLines.end() - c.FLastLines.size(), sunk.FLines.end()),
              c.FLastLines)
        << c.FName;
    EXPECT_EQ(sunk.FOutcome.FState, c.FState) << c.FName;
    EXPECT_EQ(sunk.FOutcome.FCards, c.FCards) << c.FName;
    EXPECT_EQ(sunk.FCards.size(), static_cast<std::size_t>(c.FCards)) << c.FName;
    EXPECT_TRUE(sunk.FOutcome.Failed() == (c.FState == TSiteState::CardLimit)) << c.FName;
    if (c.FState == TSiteState::CardLimit) {
      EXPECT_EQ(sunk.FOutcome.FFailure.FPageNo, c.FStopPage) << c.FName;
      EXPECT_EQ(sunk.FOutcome.FFailure.FCardLimit, c.FLimit) << c.FName;
      EXPECT_EQ(sunk.FOutcome.FFailure.FFetch.FAddress, PageUrl(c.FStopPage)) << c.FName;
      // Nothing after the page that went past the limit is fetched.
      EXPECT_EQ(fetched.back(), PageUrl(c.FStopPage)) << c.FName;
    }
  }
}

}  // namespace
