// korvanta-cli and the jobs store end to end on the recorded sites: what is
// new from one search to the next, the options that read the store, and a
// store that cannot be used, which never costs the search a card or changes
// its exit status.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliSearch.h"
#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "StoreLock.h"
#include "TestFiles.h"

namespace {

// korvanta-cli runs on a replay of some recorded folders, with a data folder
// of this object's own.
class TStoreSite {
 public:
  explicit TStoreSite(std::vector<std::string> dirs = {SitesDir()})
      : FReplay(std::make_unique<TReplayServer>(std::move(dirs))) {}

  // Serves dirs from now on, keeping the data folder.
  void Serve(std::vector<std::string> dirs) {
    FReplay.reset();
    FReplay = std::make_unique<TReplayServer>(std::move(dirs));
  }

  TProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, {"http_proxy=" + FReplay->ProxyUrl(), "no_proxy", "NO_PROXY",
                             "XDG_DATA_HOME=" + FData.Path()});
  }

  // Runs a search of city and keyword on sites (options and counts) as json.
  TJson Json(const std::vector<std::string>& search, std::vector<std::string> extra = {},
             int status = 0) const {
    std::vector<std::string> args = search;
    args.insert(args.end(), {"--format", "json"});
    args.insert(args.end(), extra.begin(), extra.end());
    const TProcessResult result = Run(args);
    EXPECT_EQ(result.FStatus, status) << result.FStderr;
    FLastStderr = result.FStderr;
    return TJson::Parse(result.FStdout);
  }

  std::string Folder() const { return FData.Path() + "/Korvanta"; }
  std::string Store() const { return Folder() + "/jobs.sqlite"; }
  const std::string& LastStderr() const { return FLastStderr; }

 private:
  TTempDir FData;
  std::unique_ptr<TReplayServer> FReplay;
  mutable std::string FLastStderr;
};

const std::vector<std::string> kBeijingJava = {"--city", "北京",    "--keyword", "java",    "--58",
                                               "2",      "--ganji", "1",         "--51job", "1"};

std::vector<std::string> NewValues(const TJson& cards) {
  std::vector<std::string> values;
  for (const TJson& card : cards.Items()) {
    values.push_back(card["new"].IsNull() ? "null" : card["new"].AsBool() ? "true" : "false");
  }
  return values;
}

TEST(CliHistoryTest, TwoSearchesInARowAllNewThenNone) {
  TStoreSite site;
  const TJson first = site.Json(kBeijingJava);
  ASSERT_GT(first.Items().size(), 40u);
  EXPECT_EQ(NewValues(first), std::vector<std::string>(first.Items().size(), "true"));
  EXPECT_EQ(site.LastStderr().find("jobs store"), std::string::npos) << site.LastStderr();

  const TJson second = site.Json(kBeijingJava);
  ASSERT_EQ(second.Items().size(), first.Items().size());
  EXPECT_EQ(NewValues(second), std::vector<std::string>(first.Items().size(), "false"));
  for (std::size_t i = 0; i < first.Items().size(); ++i) {
    EXPECT_EQ(second.Items()[i]["first_seen"].AsString(),
              first.Items()[i]["first_seen"].AsString());
  }
  // Nothing new: --new-only prints an empty list, and the exit status is that of the search.
  EXPECT_TRUE(site.Json(kBeijingJava, {"--new-only"}).Items().empty());

  const TProcessResult history = site.Run({"--history"});
  ASSERT_EQ(history.FStatus, 0) << history.FStderr;
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> split;
    std::size_t at = 0;
    for (std::size_t end; (end = history.FStdout.find('\n', at)) != std::string::npos;
         at = end + 1) {
      split.push_back(history.FStdout.substr(at, end - at));
    }
    return split;
  }();
  ASSERT_EQ(lines.size(), 4u) << history.FStdout;
  EXPECT_NE(lines[0].find("Not read"), std::string::npos);
  // Newest first: the last two searches had no new card, the first had all.
  const std::string count = std::to_string(first.Items().size());
  const std::vector<std::string> newCards = {"0", "0", count};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream columns(lines[i]);
    std::string day, time, city, keyword, cards, fresh;
    columns >> day >> time >> city >> keyword >> cards >> fresh;
    EXPECT_EQ(std::vector<std::string>({city, keyword, cards, fresh}),
              std::vector<std::string>({"北京", "java", count, newCards[i - 1]}))
        << lines[i];
    EXPECT_EQ(day.size(), 10u) << lines[i];
  }
}

TEST(CliHistoryTest, RecordedPageWithTwoChangedJobsGivesExactlyThoseTwoNew) {
  TStoreSite site;
  const std::vector<std::string> search = {"--city", "北京", "--keyword", "java", "--58", "1"};
  const TJson before = site.Json(search);
  ASSERT_GT(before.Items().size(), 10u);

  // The same site a day later: two listings of its first page replaced.
  TTempDir changed;
  std::filesystem::copy(SitesDir() + "/58", changed.Path(),
                        std::filesystem::copy_options::recursive);
  const std::string page = changed.Path() + "/search/bj-java-p1.html";
  std::string html = ReadFileBytes(page);
  const std::vector<std::string> replaced = {before.Items()[3]["url"].AsString(),
                                             before.Items()[8]["url"].AsString()};
  for (const std::string& url : replaced) {
    const std::string other = url.substr(0, url.size() - 7) + "99x.shtml";
    ASSERT_NE(html.find(url), std::string::npos) << url;
    for (std::size_t at; (at = html.find(url)) != std::string::npos;) {
      html.replace(at, url.size(), other);
    }
  }
  ASSERT_TRUE(WriteFileBytes(page, html));
  site.Serve({changed.Path()});

  const TJson after = site.Json(search);
  ASSERT_EQ(after.Items().size(), before.Items().size());
  std::vector<std::string> expected(after.Items().size(), "false");
  expected[3] = expected[8] = "true";
  EXPECT_EQ(NewValues(after), expected);

  const TJson newOnly = site.Json(search, {"--new-only"});
  ASSERT_EQ(newOnly.Items().size(), 0u) << "the changed jobs were remembered by the run before";
}

TEST(CliHistoryTest, SameJobOnAnotherSiteSaysSoAndUniqueLeavesItOut) {
  TStoreSite site;
  const std::vector<std::string> allSites = {
      "--city",    "北京", "--keyword", "java", "--51job", "1", "--chinahr",   "1",
      "--zhaopin", "1",    "--58",      "1",    "--ganji", "1", "--no-history"};
  const TJson cards = site.Json(allSites);
  std::size_t same = 0;
  for (const TJson& card : cards.Items()) {
    if (card["same_as"].IsNull()) continue;
    ++same;
    const int earlier = card["same_as"].AsInt();
    ASSERT_LT(earlier, card["no"].AsInt());
    const TJson& original = cards.Items()[static_cast<std::size_t>(earlier - 1)];
    EXPECT_EQ(original["company"].AsString(), card["company"].AsString());
    EXPECT_EQ(original["title"].AsString(), card["title"].AsString());
    EXPECT_NE(original["site"].AsString(), card["site"].AsString());
  }
  ASSERT_GT(same, 0u) << "the recorded sites share some jobs";
  const TJson unique = site.Json(allSites, {"--unique"});
  EXPECT_EQ(unique.Items().size(), cards.Items().size() - same);
  for (const TJson& card : unique.Items()) EXPECT_TRUE(card["same_as"].IsNull());
}

TEST(CliHistoryTest, NoHistoryLeavesNoFileAndCountsEveryCardNew) {
  TStoreSite site;
  const TJson cards = site.Json(kBeijingJava, {"--no-history"});
  ASSERT_FALSE(cards.Items().empty());
  EXPECT_EQ(NewValues(cards), std::vector<std::string>(cards.Items().size(), "true"));
  EXPECT_FALSE(std::filesystem::exists(site.Folder()));
}

// Returns the numbers of cards, in order.
std::vector<int> Numbers(const TJson& cards) {
  std::vector<int> numbers;
  for (const TJson& card : cards.Items()) numbers.push_back(card["no"].AsInt());
  return numbers;
}

// Returns the numbers of cards whose title or company holds none of words
// (lower-case ASCII, matched without case: the values are normalised already).
std::vector<int> NumbersWithout(const TJson& cards, const std::vector<std::string>& words) {
  std::vector<int> numbers;
  for (const TJson& card : cards.Items()) {
    std::string text = card["title"].AsString() + "\n" + card["company"].AsString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool held = false;
    for (const std::string& word : words) held = held || text.find(word) != std::string::npos;
    if (!held) numbers.push_back(card["no"].AsInt());
  }
  return numbers;
}

TEST(CliHistoryTest, KeptBlockListAndExcludeHideCardsInLaterSearches) {
  TStoreSite site;
  const TJson all = site.Json(kBeijingJava);
  const std::vector<int> withoutJava = NumbersWithout(all, {"java开发"});
  ASSERT_FALSE(withoutJava.empty());
  ASSERT_LT(withoutJava.size(), all.Items().size());

  // Full-width and upper case: it matches "Java开发".
  TProcessResult result = site.Run({"--block", "ＪＡＶＡ开发", "--block", "外包"});
  EXPECT_EQ(result.FStatus, 0) << result.FStderr;
  result = site.Run({"--blocked"});
  EXPECT_EQ(result.FStdout, "ＪＡＶＡ开发\n外包\n");
  const std::vector<int> withoutBoth = NumbersWithout(all, {"java开发", "外包"});
  EXPECT_EQ(Numbers(site.Json(kBeijingJava)), withoutBoth);

  // --exclude adds to the kept list for one run; the list stays as it was.
  const std::vector<int> withoutThree = NumbersWithout(all, {"java开发", "外包", "软件"});
  ASSERT_LT(withoutThree.size(), withoutBoth.size());
  EXPECT_EQ(Numbers(site.Json(kBeijingJava, {"--exclude", "软件"})), withoutThree);
  EXPECT_EQ(site.Run({"--blocked"}).FStdout, "ＪＡＶＡ开发\n外包\n");

  // --no-history uses no kept list, only its own words.
  EXPECT_EQ(Numbers(site.Json(kBeijingJava, {"--no-history"})), Numbers(all));
  EXPECT_EQ(Numbers(site.Json(kBeijingJava, {"--no-history", "--exclude", "java开发"})),
            withoutJava);

  result = site.Run({"--unblock", "ＪＡＶＡ开发", "--unblock", "c++"});
  EXPECT_EQ(result.FStatus, 2);
  EXPECT_NE(result.FStderr.find("'c++' was not blocked"), std::string::npos) << result.FStderr;
  EXPECT_EQ(Numbers(site.Json(kBeijingJava)), NumbersWithout(all, {"外包"}));

  // A block list change is no search.
  result = site.Run({"--block", "x", "--city", "北京"});
  EXPECT_EQ(result.FStatus, 2);
  EXPECT_EQ(site.Run({"--blocked"}).FStdout, "外包\n");
}

TEST(CliHistoryTest, SortByDatePutsTheNewestPostedFirst) {
  TStoreSite site;
  const std::vector<std::string> allSites = {"--city",    "上海", "--keyword",   "销售",
                                             "--58",      "1",    "--chinahr",   "1",
                                             "--zhaopin", "1",    "--no-history"};
  const TJson cards = site.Json(allSites);
  const TJson sorted = site.Json(allSites, {"--sort", "date"});
  ASSERT_EQ(sorted.Items().size(), cards.Items().size());
  std::vector<int> numbers = Numbers(sorted);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, Numbers(cards));
  // Both forms of date take part, MM-DD and YYYY-MM-DD, each with its posted day.
  std::set<std::size_t> dateLengths;
  for (std::size_t i = 0; i < sorted.Items().size(); ++i) {
    const TJson& card = sorted.Items()[i];
    dateLengths.insert(card["date"].AsString().size());
    if (card["posted"].IsNull()) continue;
    const std::string posted = card["posted"].AsString();
    const std::string date = card["date"].AsString();
    EXPECT_EQ(posted.substr(posted.size() - date.size()), date);
    if (i == 0) continue;
    const TJson& before = sorted.Items()[i - 1];
    ASSERT_FALSE(before["posted"].IsNull()) << "a card without a date before one with";
    const std::string earlier = before["posted"].AsString();
    EXPECT_GE(earlier, posted);
    if (earlier == posted) {
      EXPECT_LT(before["no"].AsInt(), card["no"].AsInt());
    }
  }
  EXPECT_EQ(dateLengths, (std::set<std::size_t>{5, 10}));
}

TEST(CliHistoryTest, UnusableStoreNeverCostsTheSearchACard) {
  TStoreSite reference;
  const TJson expected = reference.Json(kBeijingJava, {"--no-history"});
  const std::size_t cards = expected.Items().size();

  {
    SCOPED_TRACE("corrupt");
    TStoreSite site;
    std::filesystem::create_directories(site.Folder());
    ASSERT_TRUE(WriteFileBytes(site.Store(), std::string(4096, '\x07')));
    const TJson result = site.Json(kBeijingJava);
    EXPECT_EQ(result.Items().size(), cards);
    EXPECT_EQ(NewValues(result), std::vector<std::string>(cards, "true"));
    EXPECT_NE(site.LastStderr().find("moved to " + site.Store() + ".broken-"), std::string::npos)
        << site.LastStderr();
    // Told once: the fresh store serves the next run without a word.
    site.Json(kBeijingJava);
    EXPECT_EQ(site.LastStderr().find("jobs store"), std::string::npos) << site.LastStderr();
  }
  {
    SCOPED_TRACE("locked past the busy timeout");
    TStoreSite site;
    site.Json({"--city", "北京", "--keyword", "java", "--58", "1"});
    TStoreLock lock(site.Store());
    ASSERT_TRUE(lock.Held());
    const TJson result = site.Json(kBeijingJava, {"--new-only"});
    // Unmarked: every card, with new unknown, and the user is told.
    EXPECT_EQ(result.Items().size(), cards);
    EXPECT_EQ(NewValues(result), std::vector<std::string>(cards, "null"));
    EXPECT_NE(site.LastStderr().find("database is locked"), std::string::npos) << site.LastStderr();
    EXPECT_NE(site.LastStderr().find("unmarked"), std::string::npos) << site.LastStderr();
  }
}

TEST(CliHistoryTest, ConcurrentRunsLoseNoRow) {
  TStoreSite site;
  const std::vector<std::vector<std::string>> searches = {
      {"--city", "北京", "--keyword", "java", "--58", "2", "--51job", "2"},
      {"--city", "上海", "--keyword", "java", "--chinahr", "2", "--zhaopin", "2"},
      {"--city", "北京", "--keyword", "销售", "--ganji", "1", "--58", "1"},
  };
  // The three searches at once against one store.
  std::vector<std::thread> runs;
  std::vector<TProcessResult> results(searches.size());
  for (std::size_t i = 0; i < searches.size(); ++i) {
    std::vector<std::string> args = searches[i];
    args.insert(args.end(), {"--format", "csv"});
    runs.emplace_back([&site, &results, args, i] { results[i] = site.Run(args); });
  }
  for (std::thread& run : runs) run.join();
  std::size_t shown = 0;
  for (const TProcessResult& result : results) {
    EXPECT_EQ(result.FStatus, 0) << result.FStderr;
    EXPECT_EQ(result.FStderr.find("jobs store"), std::string::npos) << result.FStderr;
    const auto lines = std::count(result.FStdout.begin(), result.FStdout.end(), '\n');
    shown += static_cast<std::size_t>(lines) - 1;  // the header
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(site.Store().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(
                db, "SELECT (SELECT count(*) FROM sightings), (SELECT sum(cards) FROM searches)",
                -1, &query, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_EQ(static_cast<std::size_t>(sqlite3_column_int64(query, 1)), shown);
  EXPECT_GT(sqlite3_column_int64(query, 0), 0);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

}  // namespace
