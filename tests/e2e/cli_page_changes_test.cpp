// How korvanta-cli tells a site that changed its pages from a site without
// jobs: for each recorded site, a search of 北京 / java whose result page 2
// lost its result list (renamed, the rest of the page as recorded), one whose
// city list links in another form, the recorded search without jobs, and the
// recorded search as it is. Ganji fetches its first result page twice (the
// probe that picks the layout, then the page). Each case checks the requests, the hand-overs,
// standard error and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "CliSearch.h"
#include "SiteFaults.h"
#include "TestFiles.h"

namespace {

enum class TChange {
  None,        // the recorded search
  NoJobs,      // the recorded search without jobs: one page, an empty batch
  ResultList,  // result page 2 with FFrom renamed to FTo
  CityLinks,   // the city list with FFrom renamed to FTo
};

struct TChangeCase {
  std::string FName;
  std::string FSite;
  std::string FKeyword;
  TChange FChange;
  std::string FFrom;
  std::string FTo;
};

void PrintTo(const TChangeCase& c, std::ostream* out) {
  *out << c.FName;
}

const int kPages = 3;

const TChangeCase kCases[] = {
    {"Job51ResultListRenamed", "51job", "java", TChange::ResultList,
     "<div class=\"resultListDiv\">", "<div class=\"resultListBox\">"},
    {"Job51CityLinksRenamed", "51job", "java", TChange::CityLinks, "/list/", "/area/"},
    {"Job51NoJobs", "51job", "考古", TChange::NoJobs, "", ""},
    {"Job51Ordinary", "51job", "java", TChange::None, "", ""},

    {"ChinahrResultListRenamed", "chinahr", "java", TChange::ResultList, "joblist_b_border",
     "joblist_border"},
    {"ChinahrCityLinksRenamed", "chinahr", "java", TChange::CityLinks,
     "onclick=\"return selectCity(", "onclick=\"return pickCity("},
    {"ChinahrNoJobs", "chinahr", "考古", TChange::NoJobs, "", ""},
    {"ChinahrOrdinary", "chinahr", "java", TChange::None, "", ""},

    {"ZhaopinResultListRenamed", "zhaopin", "java", TChange::ResultList, "search-result-cont",
     "search-list-cont"},
    {"ZhaopinCityLinksRenamed", "zhaopin", "java", TChange::CityLinks, "<a href=\"",
     "<a data-href=\""},
    {"ZhaopinNoJobs", "zhaopin", "考古", TChange::NoJobs, "", ""},
    {"ZhaopinOrdinary", "zhaopin", "java", TChange::None, "", ""},

    {"Job58ResultListRenamed", "58", "java", TChange::ResultList, "<div id=\"infolist\"",
     "<div id=\"joblist\""},
    {"Job58CityLinksRenamed", "58", "java", TChange::CityLinks, "href=\"", "data-url=\""},
    {"Job58NoJobs", "58", "考古", TChange::NoJobs, "", ""},
    {"Job58Ordinary", "58", "java", TChange::None, "", ""},

    // Ganji has no list element: its rows renamed leave no sign of a result page.
    {"GanjiResultListRenamed", "ganji", "java", TChange::ResultList,
     "<dl class=\"list-sty1-bg clearfix\"", "<dl class=\"job-card clearfix\""},
    {"GanjiCityLinksRenamed", "ganji", "java", TChange::CityLinks, "href=\"", "data-url=\""},
    {"GanjiNoJobs", "ganji", "考古", TChange::NoJobs, "", ""},
    {"GanjiOrdinary", "ganji", "java", TChange::None, "", ""},
};

class CliPageChangesTest : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(CliPageChangesTest, AChangedPageIsNamedAndAPageWithoutJobsIsRead) {
  const TChangeCase& c = GetParam();
  const TJson& search = ExpectedSearch(c.FSite, "北京", c.FKeyword);
  const std::string siteName = search["site_name"].AsString();
  const std::string cityList = search["lookup_urls"].Items().at(0).AsString();
  const std::vector<TJson>& pages = search["pages"].Items();
  const std::string page2 = pages.size() > 1 ? pages[1]["url"].AsString() : "";

  TTempDir dir;
  std::vector<std::string> dirs;
  TExpectedRun expected;
  std::string line;  // on standard error
  switch (c.FChange) {
    case TChange::None:
      AppendExpectedRun(search, kPages, expected);
      break;
    case TChange::NoJobs:
      for (const TJson& url : search["lookup_urls"].Items()) {
        expected.FRequests.push_back(UrlBytes(url.AsString()));
      }
      if (c.FSite == "ganji")
        expected.FRequests.push_back(UrlBytes(search["first_url"].AsString()));
      expected.FRequests.push_back(UrlBytes(search["first_url"].AsString()));
      expected.FEvents.push_back("progress:" + siteName + "第1页");
      expected.FEvents.push_back("results:");
      break;
    case TChange::ResultList:
      dirs = {CopySiteEditing(dir, c.FSite, page2, c.FFrom, c.FTo)};
      AppendExpectedRun(search, 1, expected);
      expected.FRequests.push_back(UrlBytes(page2));
      expected.FEvents.push_back("progress:" + siteName + "第2页");
      expected.FEvents.push_back("results:");
      line = siteName + ": stopped after page 1: result page 2 " + UrlBytes(page2) +
             ": page not recognised\n";
      break;
    case TChange::CityLinks:
      dirs = {CopySiteEditing(dir, c.FSite, cityList, c.FFrom, c.FTo)};
      expected.FRequests.push_back(UrlBytes(cityList));
      line = siteName + ": could not be read: the city list " + UrlBytes(cityList) +
             ": page not recognised\n";
      break;
  }
  expected.FEvents.push_back("progress:close");

  const TCliRun run = RunCliSearch("北京", c.FKeyword, {{c.FSite, kPages}}, dirs);
  EXPECT_EQ(run.FResult.FStatus, line.empty() ? 0 : 3) << run.FResult.FStderr;
  EXPECT_EQ(run.FResult.FStderr, line);
  EXPECT_EQ(run.FRequests, expected.FRequests);
  EXPECT_EQ(run.FEvents, expected.FEvents);
}

INSTANTIATE_TEST_SUITE_P(Sites, CliPageChangesTest, ::testing::ValuesIn(kCases), TCaseName());

}  // namespace
