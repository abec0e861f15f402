// What korvanta-cli says when a site cannot be read: a five-site search
// (北京 / java, two pages of each) in which one page of one site is answered
// otherwise than recorded. Each case checks the line on standard error, the
// exit status, and that the hand-overs are those of the recordings: the other
// sites' cards and numbering exactly, the faulty site's as far as it got.
// Then a search with no route to any site at all.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CliSearch.h"
#include "Process.h"
#include "RawHttp.h"
#include "SiteFaults.h"
#include "TestFiles.h"

namespace {

const auto& kSites = RecordedSites();
const int kPages = 2;

// Which page of a site's 北京 / java search is answered otherwise.
enum class TFaultyPage { CityList, CityPage, ResultPage1, ResultPage2 };

std::string UrlOf(const TJson& search, TFaultyPage page) {
  switch (page) {
    case TFaultyPage::CityList:
      return search["lookup_urls"].Items().at(0).AsString();
    case TFaultyPage::CityPage:
      return search["lookup_urls"].Items().at(1).AsString();
    case TFaultyPage::ResultPage1:
      return search["first_url"].AsString();
    case TFaultyPage::ResultPage2:
      break;
  }
  return search["pages"].Items().at(1)["url"].AsString();
}

struct TFaultCase {
  std::string FName;
  std::string FSite;
  TFaultyPage FPage;
  std::string FAnswer;  // manifest fields after the URL
  std::string FBody;    // written as page.html of the copy, when the answer names it
  // The line on standard error: site name, ": ", FBefore, the page's address,
  // then FAfter (the line starts so); empty FBefore: no line.
  std::string FBefore;
  std::string FAfter;
  int FExitStatus;
  // The faulty site's hand-overs: its first FRecordedPages pages as recorded,
  // then FEmptyPages status texts, each with an empty batch.
  int FRecordedPages;
  int FEmptyPages;
};

void PrintTo(const TFaultCase& c, std::ostream* out) {
  *out << c.FName;
}

const TFaultCase kCases[] = {
    {"CityListAnswers503", "chinahr", TFaultyPage::CityList, "503\ttext/html\t-", "",
     "could not be read: the city list ", " answered HTTP 503\n", 3, 0, 0},
    {"CityListWithoutItsMarkers", "51job", TFaultyPage::CityList, "200\ttext/html\tpage.html",
     "<html><body><div class=\"city-picker\"><a href=\"/list/010000\">Beijing</a></div>"
     "</body></html>",
     "could not be read: the city list ", ": page not recognised\n", 3, 0, 0},
    {"CityListClosedWithoutAByte", "58", TFaultyPage::CityList, "200\ttext/html\t!close", "",
     "could not be read: the city list ", ": connection broken before the page was whole (", 3, 0,
     0},
    // The run goes on with an empty location, as it always did, and finds nothing.
    {"CityPageWithoutTheLocation", "zhaopin", TFaultyPage::CityPage,
     "200\ttext/html; charset=utf-8\tpage.html", "<html><body><h1>北京招聘</h1></body></html>",
     "could not be read: the city page ", ": page not recognised\n", 3, 0, 1},
    {"FirstResultPageAnswers404", "58", TFaultyPage::ResultPage1, "404\ttext/html\t-", "",
     "could not be read: result page 1 ", " answered HTTP 404\n", 3, 0, 1},
    {"SecondResultPageBreaksOff", "zhaopin", TFaultyPage::ResultPage2,
     "200\ttext/html; charset=utf-8\t!reset", "", "stopped after page 1: result page 2 ",
     ": connection broken before the page was whole (", 3, 1, 1},
    {"SecondResultPageAnswers502", "51job", TFaultyPage::ResultPage2, "502\ttext/html\t-", "",
     "stopped after page 1: result page 2 ", " answered HTTP 502\n", 3, 1, 1},
    // A site that answers 500 with its whole page was read: its cards count.
    {"ResultPageAnswers500WithItsRows", "ganji", TFaultyPage::ResultPage1,
     "500\ttext/html; charset=utf-8\tsearch/bj-java-p1.html", "", "", "", 0, 2, 0},
};

class CliOutcomeTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(CliOutcomeTest, TheFaultySiteIsNamedAndTheOthersAreAsRecorded) {
  const TFaultCase& c = GetParam();
  const TJson& search = ExpectedSearch(c.FSite, "北京", "java");
  const std::string url = UrlOf(search, c.FPage);
  TTempDir dir;
  std::vector<std::string> dirs = {CopySiteAnswering(dir, c.FSite, url, c.FAnswer)};
  if (!c.FBody.empty()) dir.Write(c.FSite + "/page.html", c.FBody);
  for (const std::string& other : OtherSiteDirs(c.FSite)) dirs.push_back(other);

  TSiteCounts counts;
  for (const auto& [folder, name] : kSites) counts.emplace_back(folder, kPages);
  const TCliRun run = RunCliSearch("北京", "java", counts, dirs);

  EXPECT_EQ(run.FResult.FStatus, c.FExitStatus) << run.FResult.FStderr;
  if (c.FBefore.empty()) {
    EXPECT_EQ(run.FResult.FStderr, "");
  } else {
    const std::string siteName = search["site_name"].AsString();
    const std::string line = siteName + ": " + c.FBefore + UrlBytes(url) + c.FAfter;
    EXPECT_EQ(run.FResult.FStderr.rfind(line, 0), 0u) << run.FResult.FStderr;
    EXPECT_EQ(run.FResult.FStderr.find('\n'), run.FResult.FStderr.size() - 1)
        << run.FResult.FStderr;
  }

  TExpectedRun expected;
  for (const auto& [folder, name] : kSites) {
    if (folder != c.FSite) {
      AppendExpectedRun(ExpectedSearch(folder, "北京", "java"), kPages, expected);
      continue;
    }
    AppendExpectedRun(search, c.FRecordedPages, expected);
    for (int page = c.FRecordedPages + 1; page <= c.FRecordedPages + c.FEmptyPages; ++page) {
      expected.FEvents.push_back("progress:" + name + "第" + std::to_string(page) + "页");
      expected.FEvents.push_back("results:");
    }
  }
  expected.FEvents.push_back("progress:close");
  EXPECT_EQ(run.FEvents, expected.FEvents);
}

INSTANTIATE_TEST_SUITE_P(Faults, CliOutcomeTest, ::testing::ValuesIn(kCases), TCaseName());

// With the proxy on a port where nothing listens, every site's city list is
// refused at once: the table format shows each site being contacted, and
// every ticked site is named after the search.
TEST(CliNoRouteTest, EveryTickedSiteIsNamedAndTheStatusIs3) {
  const TClosedPort closedPort;
  const std::string proxy = closedPort.Url();

  std::vector<std::string> argv = {KORVANTA_CLI_BIN, "--city", "北京", "--keyword", "java"};
  for (const TJobSite& site : Sites()) argv.insert(argv.end(), {site.FCliOption, "1"});
  const auto start = std::chrono::steady_clock::now();
  const TProcessResult result = RunProcess(argv, {"http_proxy=" + proxy, "no_proxy", "NO_PROXY"});
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(result.FStatus, 3) << result.FStderr;
  EXPECT_EQ(result.FStdout, "");
  // Well within a second on an idle machine; the bound leaves room for a busy one.
  EXPECT_LT(took.count(), 5.0);
  std::printf("[no route] %.2f s\n", took.count());

  std::string expected;
  for (const auto& [folder, name] : kSites) expected += "正在连接" + name + "…\n";
  expected += "no results\n";
  std::size_t at = 0;
  ASSERT_EQ(result.FStderr.rfind(expected, 0), 0u) << result.FStderr;
  at = expected.size();
  for (const auto& [folder, name] : kSites) {
    const std::string line =
        name + ": could not be read: the city list " +
        UrlBytes(ExpectedSearch(folder, "北京", "java")["lookup_urls"].Items().at(0).AsString()) +
        ": connection refused (";
    EXPECT_EQ(result.FStderr.compare(at, line.size(), line), 0) << result.FStderr;
    at = result.FStderr.find('\n', at);
    ASSERT_NE(at, std::string::npos) << result.FStderr;
    ++at;
  }
  EXPECT_EQ(at, result.FStderr.size()) << result.FStderr;
}

}  // namespace
