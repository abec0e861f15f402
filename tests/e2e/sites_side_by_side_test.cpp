// Sites read side by side, through the real fetcher and korvanta-replay on
// the recorded sites: the host sees exactly what reading them one after
// another hands over and tells (each site run's start in its place, every
// outcome in site order), a slow site does not hold the others, and each site
// reads its pages in order over one connection. Run under ThreadSanitizer by
// the tsan preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CliSearch.h"
#include "CurlEnvironment.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

using TSiteOrder = TJobSearch::TSiteOrder;

const std::vector<std::string>& kSites = SiteFolders();

const char* StateName(TSiteState state) {
  switch (state) {
    case TSiteState::Read:
      return "read";
    case TSiteState::CityNotListed:
      return "city not listed";
    case TSiteState::NotRead:
      return "not read";
    case TSiteState::CardLimit:
      return "card limit";
    case TSiteState::StoppedEarly:
      break;
  }
  return "stopped early";
}

// Returns "outcome:" + site, state, result pages read and cards.
std::string OutcomeCall(const std::string& site, const char* state, int pagesRead, int cards) {
  return "outcome:" + site + "|" + state + "|" + std::to_string(pagesRead) + "|" +
         std::to_string(cards);
}

// Records every hand-over, UTF-8, as the events of korvanta-cli: "progress:"
// + text or "results:" + batch, the batch followed by its cards' values; and
// every call in order, the hand-overs with "starting:" + site and, for each
// outcome, its OutcomeCall and then its first failure.
class TRecordingHost : public TSearchHost {
 public:
  explicit TRecordingHost(TSearchRequest request) : FRequest(std::move(request)) {}

  TSearchRequest ReadParams() override { return FRequest; }
  void ShowProgress(const std::string& message) override {
    FEvents.push_back("progress:" + message);
    FCalls.push_back(FEvents.back());
  }
  void ShowResults(const std::vector<TCard>& cards) override {
    FEvents.push_back("results:" + CardsHtml(cards));
    FCalls.push_back(FEvents.back());
    std::string values = "cards:";
    for (const TCard& card : cards) {
      values += std::to_string(card.FNo) + "|" + card.FSite + "|" + card.FUrl + "|" +
                card.FCompany + "|" + card.FTitle + "|" + card.FDate + "\n";
    }
    FCardValues.push_back(values);
  }
  void SiteStarting(const std::string& site) override { FCalls.push_back("starting:" + site); }
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override {
    for (const TSiteOutcome& outcome : outcomes) {
      FCalls.push_back(OutcomeCall(outcome.FSite, StateName(outcome.FState), outcome.FPagesRead,
                                   outcome.FCards));
      FFailures.push_back(outcome.Failed() ? FailureReason(outcome.FFailure) + " " +
                                                 outcome.FFailure.FFetch.FAddress
                                           : std::string());
    }
  }

  std::vector<std::string> FEvents;
  std::vector<std::string> FCardValues;
  std::vector<std::string> FCalls;
  std::vector<std::string> FFailures;  // of each outcome: why and where, or empty

 private:
  TSearchRequest FRequest;
};

// Runs one search over every site with pages pages each, through the
// replay that http_proxy names.
TRecordingHost Search(const std::string& city, const std::string& keyword, int pages,
                      TSiteOrder order) {
  TSearchRequest request;
  request.FCity = std::string(city.c_str());
  request.FKeyword = std::string(keyword.c_str());
  for (const TJobSite& site : Sites()) request.FPages[SiteNo(site)] = pages;
  TRecordingHost host(request);
  TJobSearch(host, nullptr, order).Execute();
  return host;
}

TSiteCounts AllSites(int pages) {
  TSiteCounts counts;
  for (const std::string& site : kSites) counts.push_back({site, pages});
  return counts;
}

// Returns each site's requests for a search, in order, as expected.json has them.
std::map<std::string, std::vector<std::string>> ExpectedRequests(const std::string& city,
                                                                 const std::string& keyword,
                                                                 int pages) {
  std::map<std::string, std::vector<std::string>> bySite;
  for (const std::string& site : kSites) {
    TExpectedRun run;
    AppendExpectedRun(ExpectedSearch(site, city, keyword), pages, run);
    bySite[site] = run.FRequests;
  }
  return bySite;
}

// Returns the calls of a search over every site with pages pages each, as
// expected.json has them: each site run's start and hand-overs, "close", then
// the outcome of every site run. An unreadable page ends its run.
std::vector<std::string> ExpectedCalls(const std::string& city, const std::string& keyword,
                                       int pages) {
  TExpectedRun run;
  std::vector<std::string> outcomes;
  for (const std::string& site : kSites) {
    const TJson& search = ExpectedSearch(site, city, keyword);
    const std::string siteName = search["site_name"].AsString();
    run.FEvents.push_back("starting:" + siteName);
    const int cardsBefore = run.FCardNo;
    AppendExpectedRun(search, pages, run);
    const int cards = run.FCardNo - cardsBefore;
    const std::vector<TJson>& listed = search["pages"].Items();
    const int read = std::min(pages, static_cast<int>(listed.size()));
    int failed = -1;
    for (int p = 0; p < read && failed < 0; ++p) {
      if (listed[p]["unreadable"].AsBool()) failed = p;
    }
    if (!search["found"].AsBool()) {
      outcomes.push_back(OutcomeCall(siteName, "city not listed", 0, 0));
    } else if (failed < 0) {
      outcomes.push_back(OutcomeCall(siteName, "read", read, cards));
    } else {
      outcomes.push_back(
          OutcomeCall(siteName, cards > 0 ? "stopped early" : "not read", failed, cards));
    }
  }
  run.FEvents.push_back("progress:close");
  run.FEvents.insert(run.FEvents.end(), outcomes.begin(), outcomes.end());
  return run.FEvents;
}

void UseReplay(const TReplayServer& replay) {
  setenv("http_proxy", replay.ProxyUrl().c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
}

TEST(SitesSideBySideTest, EveryRecordedSearchHandsOverWhatOneAfterAnotherDoes) {
  TReplayServer replay({SitesDir()});
  UseReplay(replay);
  std::set<std::pair<std::string, std::string>> searches;
  for (const TJson& search : ExpectedSites()["searches"].Items()) {
    searches.insert({search["city"].AsString(), search["keyword"].AsString()});
  }
  const int pages = ExpectedSites()["max_pages"].AsInt();
  std::size_t handedOver = 0;
  for (const auto& [city, keyword] : searches) {
    SCOPED_TRACE(city + " " + keyword);
    const TRecordingHost alone = Search(city, keyword, pages, TSiteOrder::kOneAfterAnother);
    const TRecordingHost sideBySide = Search(city, keyword, pages, TSiteOrder::kSideBySide);
    handedOver += alone.FEvents.size();
    EXPECT_EQ(sideBySide.FEvents, alone.FEvents);
    EXPECT_EQ(sideBySide.FCardValues, alone.FCardValues);
    // Each site run's start and outcome come where reading the sites one
    // after another puts them, and say what the recordings call for.
    EXPECT_EQ(alone.FCalls, ExpectedCalls(city, keyword, pages));
    EXPECT_EQ(sideBySide.FCalls, alone.FCalls);
    EXPECT_EQ(sideBySide.FFailures, alone.FFailures);
  }
  // Some searches find no city anywhere and hand over "close" alone; most
  // read many pages.
  EXPECT_GT(handedOver, 10 * searches.size());
}

TEST(SitesSideBySideTest, EachSiteReadsItsPagesInOrderOverOneConnection) {
  TReplayServer replay({SitesDir()});
  UseReplay(replay);
  const TRecordingHost host = Search("广州", "销售", 3, TSiteOrder::kSideBySide);
  EXPECT_EQ(host.FEvents, ExpectedRun("广州", "销售", AllSites(3)).FEvents);
  EXPECT_EQ(host.FCalls, ExpectedCalls("广州", "销售", 3));

  std::map<std::string, std::vector<std::string>> requests;
  std::map<std::string, std::set<long>> connections;
  std::map<long, std::set<std::string>> sitesOfConnection;
  for (const TReplayServer::TLogged& logged : replay.ConnectionLog()) {
    const std::string site = SiteOfUrl(logged.FUrl);
    requests[site].push_back(logged.FUrl);
    connections[site].insert(logged.FConnection);
    sitesOfConnection[logged.FConnection].insert(site);
  }
  EXPECT_EQ(requests, ExpectedRequests("广州", "销售", 3));
  for (const std::string& site : kSites) {
    EXPECT_EQ(connections[site].size(), 1u) << site;
  }
  for (const auto& [connection, sites] : sitesOfConnection) {
    EXPECT_EQ(sites.size(), 1u) << "connection " << connection;
  }
}

TEST(SitesSideBySideTest, ASlowSiteDoesNotHoldTheOthers) {
  // The first site and one in the middle: each answers a second late, which
  // is ages beside the whole search of the others at loopback.
  for (const char* slow : {"51job", "zhaopin"}) {
    SCOPED_TRACE(slow);
    TReplayServer replay({SitesDir()}, {"--host-latency", std::string(slow) + ".com", "1000"});
    UseReplay(replay);
    const TRecordingHost host = Search("广州", "销售", 2, TSiteOrder::kSideBySide);
    EXPECT_EQ(host.FEvents, ExpectedRun("广州", "销售", AllSites(2)).FEvents);
    EXPECT_EQ(host.FCalls, ExpectedCalls("广州", "销售", 2));

    // The slow site asks for its second page only once its first answer has
    // come; by then every other site has asked for everything.
    const std::vector<std::string> log = replay.RequestLog();
    std::vector<std::size_t> slowAt;
    std::size_t lastOther = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (SiteOfUrl(log[i]) == slow) {
        slowAt.push_back(i);
      } else {
        lastOther = i;
      }
    }
    ASSERT_GE(slowAt.size(), 2u);
    EXPECT_LT(lastOther, slowAt[1]);
    EXPECT_EQ(RequestsBySite(log),
              RequestsBySite(ExpectedRun("广州", "销售", AllSites(2)).FRequests));
  }
}

}  // namespace
