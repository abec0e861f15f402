// The 51job site run end to end: korvanta-cli --format events through
// korvanta-replay on the recorded sites, compared with the requests and rows
// that tests/fixtures/sites/expected.json lists for each 51job search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliSearch.h"
#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "store/UJobText.h"

namespace {

const std::string kSites = std::string(KORVANTA_FIXTURES_DIR) + "/sites";

// The card for one row of expected.json (UTF-8).
std::string ExpectedCard(int no, const TJson& row) {
  // The qualified call reaches the global three-argument ExpectedCard, with the site name fixed to
  // 51job's display name, so the cards built here match what the CLI prints for 51job.
  return ::ExpectedCard(no, u8"前程无忧", row);
}

const TJson& Expected() {
  return ExpectedSites();
}

std::vector<const TJson*> Searches51job() {
  return ExpectedSearches("51job");
}

// One korvanta-cli run against the recorded sites: its result and the URLs
// it asked for.
struct TCliRun {
  TProcessResult FResult;
  std::vector<std::string> FRequests;
};

// Each run gets a replay of its own, pointed to by http_proxy. The request log is taken before the
// replay is destroyed at return, so it holds exactly the URLs of this one CLI process.
TCliRun RunCli(const std::string& city, const std::string& keyword, int pages,
               const std::string& format) {
  TReplayServer replay({kSites});
  TCliRun run;
  run.FResult = RunProcess({KORVANTA_CLI_BIN, "--city", city, "--keyword", keyword, "--51job",
                            std::to_string(pages), "--format", format},
                           {"http_proxy=" + replay.ProxyUrl(), "no_proxy", "NO_PROXY"});
  run.FRequests = replay.RequestLog();
  return run;
}

// Splits on '\n' and expects the output to end with one. For example, "a\nb\n" gives {"a","b"}
// with at equal to 4, the size. A last piece without a newline is dropped, and the EXPECT reports
// it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size());
  return lines;
}

TEST(Cli51jobTest, EventsAndRequestsMatchTheRecordedSite) {
  ASSERT_FALSE(Searches51job().empty());
  for (const TJson* search : Searches51job()) {
    const std::string city = (*search)["city"].AsString();
    const std::string keyword = (*search)["keyword"].AsString();
    const auto& pages = (*search)["pages"].Items();
    // Each search is run at one page, three pages and the site maximum, so that both the count and
    // the end of the recorded pages can cut a run short.
    for (int count : {1, 3, Expected()["max_pages"].AsInt()}) {
      SCOPED_TRACE(city + " " + keyword + " --51job " + std::to_string(count));
      const TCliRun run = RunCli(city, keyword, count, "events");
      ASSERT_EQ(run.FResult.FStatus, 0) << run.FResult.FStderr;

      std::vector<std::string> requests;
      for (const TJson& url : (*search)["lookup_urls"].Items()) {
        requests.push_back(UrlBytes(url.AsString()));
      }
      std::vector<std::string> events;
      int cardNo = 0;
      // A search whose city is not found reads no page: only its lookup URLs are requested, and
      // the only event is close. Otherwise the run stops at whichever comes first, count or
      // recorded pages; for example, 4 pages at count 3 reads 3.
      const std::size_t read =
          (*search)["found"].AsBool() ? std::min<std::size_t>(pages.size(), count) : 0;
      for (std::size_t p = 0; p < read; ++p) {
        requests.push_back(UrlBytes(pages[p]["url"].AsString()));
        events.push_back("{\"progress\": \"前程无忧第" + std::to_string(p + 1) + "页\"}");
        std::string batch;
        // cardNo is not reset per page, so the cards of page 2 go on numbering after those of page
        // 1.
        for (const TJson& row : pages[p]["rows"].Items()) batch += ExpectedCard(++cardNo, row);
        events.push_back("results:" + batch);
      }
      events.push_back("{\"progress\": \"close\"}");

      EXPECT_EQ(run.FRequests, requests);
      std::vector<std::string> lines = Lines(run.FResult.FStdout);
      // Results lines are compared by their decoded string, so how the CLI escapes the batch
      // inside JSON does not matter. Progress lines stay raw and must match the literal text
      // above, spacing included.
      for (std::string& line : lines) {
        const TJson event = TJson::Parse(line);
        if (event.Has("results")) line = "results:" + event["results"].AsString();
      }
      EXPECT_EQ(lines, events);
    }
  }
}

TEST(Cli51jobTest, JsonValuesMatchTheRecordedRows) {
  for (const TJson* search : Searches51job()) {
    SCOPED_TRACE((*search)["city"].AsString() + " " + (*search)["keyword"].AsString());
    const TCliRun run = RunCli((*search)["city"].AsString(), (*search)["keyword"].AsString(),
                               Expected()["max_pages"].AsInt(), "json");
    ASSERT_EQ(run.FResult.FStatus, 0) << run.FResult.FStderr;
    const TJson cards = TJson::Parse(run.FResult.FStdout);
    std::size_t next = 0;
    // Cards are matched to rows by position across all pages. The final check on next makes
    // surplus cards fail as well as missing ones.
    for (const TJson& page : (*search)["pages"].Items()) {
      for (const TJson& row : page["rows"].Items()) {
        ASSERT_LT(next, cards.Items().size());
        const TJson& card = cards.Items()[next++];
        // next has just been incremented, so a 1-based card number must equal it.
        EXPECT_EQ(card["no"].AsInt(), static_cast<int>(next));
        EXPECT_EQ(card["url"].AsString(), row["url"].AsString());
        // json shows the texts normalised, which its own tests check.
        for (const char* field : {"title", "company", "date"}) {
          EXPECT_EQ(card[field].AsString(), NormalisedText(row[field].AsString())) << field;
        }
      }
    }
    EXPECT_EQ(next, cards.Items().size());
  }
}

// The cases of the 51job run checked against literal values, independent of
// expected.json.
TEST(Cli51jobTest, TrickyCases) {
  const std::string search = "http://search.51job.com/jobsearch/search_result.php?fromJs=1";
  struct TCase {
    const char* FName;
    const char* FCity;
    const char* FKeyword;
    int FPages;
    std::size_t FStatusTexts;       // status texts handed over
    // Matched as a substring of the second request, which must start with the search URL above.
    std::string FFirstSearchPiece;  // in the second request; empty: one request only
  } cases[] = {
      {"province trick: 广州's own anchor", "广州", "java", 1, 1, "&jobarea=030200%2C00&"},
      {"GBK keyword: two escapes per character", "北京", "销售", 1, 1, "&keyword=%CF%FA%CA%DB&"},
      {"pager without pageron.gif ends early", "北京", "测试", 3, 1, "&keyword=%B2%E2%CA%D4&"},
      {"count 3 reads 3 of 4 pages", "上海", "java", 3, 3, "&jobarea=020000%2C00&"},
      {"city not listed", "漠河", "java", 3, 0, ""},
      {"city only after a province name", "湛江", "java", 3, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    const TCliRun run = RunCli(c.FCity, c.FKeyword, c.FPages, "events");
    ASSERT_EQ(run.FResult.FStatus, 0) << run.FResult.FStderr;
    const std::vector<std::string> lines = Lines(run.FResult.FStdout);
    // rfind(prefix, 0) == 0 is a starts-with test.
    const auto statusTexts = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("{\"progress\": \"前程无忧第", 0) == 0;
    });
    EXPECT_EQ(static_cast<std::size_t>(statusTexts), c.FStatusTexts);
    // Each status text is followed by one results line, and close comes last; for example, 3
    // status texts give 7 lines.
    EXPECT_EQ(lines.size(), 2 * c.FStatusTexts + 1);
    EXPECT_EQ(lines.back(), "{\"progress\": \"close\"}");
    ASSERT_FALSE(run.FRequests.empty());
    // Every case, including a city that is not found, requests the advanced-search page first.
    EXPECT_EQ(run.FRequests[0], "http://search.51job.com/jobsearch/advance_search.php?stype=2");
    if (c.FFirstSearchPiece.empty()) {
      EXPECT_EQ(run.FRequests.size(), 1u);
    } else {
      ASSERT_GE(run.FRequests.size(), 2u);
      EXPECT_EQ(run.FRequests[1].rfind(search, 0), 0u) << run.FRequests[1];
      EXPECT_NE(run.FRequests[1].find(c.FFirstSearchPiece), std::string::npos) << run.FRequests[1];
    }
  }
}

}  // namespace
