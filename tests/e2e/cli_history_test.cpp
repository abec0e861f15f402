// korvanta-cli and the jobs store end to end on the recorded sites: what is
// new from one search to the next, the options that read the store, and a
// store that cannot be used, which never costs the search a card or changes
// its exit status.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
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
#include "SiteFaults.h"
#include "StoreLock.h"
#include "TestFiles.h"
#include "store/UJobsStore.h"
#include "store/USiftSettings.h"

namespace {

// korvanta-cli runs on a replay of some recorded folders, with a data folder
// of this object's own.
class TStoreSite {
 public:
  explicit TStoreSite(std::vector<std::string> dirs = {SitesDir()},
                      std::vector<std::string> replayOptions = {})
      : FReplay(std::make_unique<TReplayServer>(std::move(dirs), std::move(replayOptions))) {}

  // Serves dirs from now on, keeping the data folder.
  void Serve(std::vector<std::string> dirs) {
    FReplay.reset();
    FReplay = std::make_unique<TReplayServer>(std::move(dirs));
  }

  // Runs korvanta-cli with args; shell, when given, runs before it in the
  // same shell (e.g. "ulimit -f 1"), and output, when given, is where its
  // standard output goes instead of the result.
  TProcessResult Run(std::vector<std::string> args, double timeoutSeconds = 60,
                     const std::string& shell = "", const std::string& output = "") const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    if (!shell.empty() || !output.empty()) {
      args.insert(args.begin(), {"/bin/sh", "-c",
                                 shell + (shell.empty() ? "" : "; ") + "exec \"$0\" \"$@\"" +
                                     (output.empty() ? "" : " >" + output)});
    }
    args.insert(args.begin(), FWrapper.begin(), FWrapper.end());
    return RunProcess(args,
                      {"http_proxy=" + FReplay->ProxyUrl(), "no_proxy", "NO_PROXY",
                       "XDG_DATA_HOME=" + FData.Path()},
                      timeoutSeconds);
  }

  // Runs a search of city and keyword on sites (options and counts) as json.
  TJson Json(const std::vector<std::string>& search, std::vector<std::string> extra = {},
             int status = 0, const std::string& shell = "") const {
    std::vector<std::string> args = search;
    args.insert(args.end(), {"--format", "json"});
    args.insert(args.end(), extra.begin(), extra.end());
    const TProcessResult result = Run(args, 60, shell);
    EXPECT_EQ(result.FStatus, status) << result.FStderr;
    FLastStderr = result.FStderr;
    return TJson::Parse(result.FStdout);
  }

  // Runs every later korvanta-cli as the last argument of wrapper (e.g. in
  // a mount namespace of its own).
  void WrapIn(std::vector<std::string> wrapper) { FWrapper = std::move(wrapper); }

  std::string DataHome() const { return FData.Path(); }
  std::string Folder() const { return FData.Path() + "/Korvanta"; }
  std::string Store() const { return Folder() + "/jobs.sqlite"; }
  const std::string& LastStderr() const { return FLastStderr; }

 private:
  TTempDir FData;
  std::unique_ptr<TReplayServer> FReplay;
  std::vector<std::string> FWrapper;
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

// Returns the single number that sql gives on the store at path, or -1.
std::int64_t StoreNumber(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  std::int64_t number = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK &&
      sqlite3_step(query) == SQLITE_ROW) {
    number = sqlite3_column_int64(query, 0);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return number;
}

// Returns how many times part is found in text.
std::size_t TimesFound(const std::string& text, const std::string& part) {
  std::size_t times = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++times;
  }
  return times;
}

// ChinaHR's pager for 北京 测试 cycles: 8 pages give 65 cards of 26 jobs.
const std::vector<std::string> kChinahrCycle = {"--city", "北京",      "--keyword",
                                                "测试",   "--chinahr", "8"};

// A job is new until a run has shown it: a run killed before its output was
// written, or whose output could not be written, has shown nothing.
TEST(CliHistoryTest, NextRunMarksNewWhatNoRunBeforeShowed) {
  const struct {
    const char* FName;
    std::vector<std::string> FReplayOptions;
    double FTimeout;      // the first run is killed after this many seconds
    const char* FOutput;  // where the first run's output goes; empty: read back
    int FStatus;          // of the first run; -1: killed
    bool FNextAllNew;     // the next run finds every card new, else none
  } cases[] = {
      {"complete", {}, 60, "", 0, false},
      // 8 pages at 0.3 s an answer take about 2.8 s; the first come within 1.5 s.
      {"killed before its output ended", {"--latency", "300"}, 1.5, "", -1, true},
      {"output not writable", {}, 60, "/dev/full", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TStoreSite site({SitesDir()}, c.FReplayOptions);
    std::vector<std::string> args = kChinahrCycle;
    args.insert(args.end(), {"--format", "json"});
    const TProcessResult first = site.Run(args, c.FTimeout, "", c.FOutput);
    EXPECT_EQ(first.FStatus, c.FStatus) << first.FStderr;
    // The first run found jobs in every case, and the store kept them.
    ASSERT_GT(StoreNumber(site.Store(), "SELECT count(*) FROM jobs"), 0);
    const TJson next = site.Json(kChinahrCycle);
    ASSERT_EQ(next.Items().size(), 65u);
    EXPECT_EQ(NewValues(next),
              std::vector<std::string>(next.Items().size(), c.FNextAllNew ? "true" : "false"));
  }
}

TEST(CliHistoryTest, RepeatedUrlIsCountedAndPrintedOnce) {
  TStoreSite site;
  const TJson cards = site.Json(kChinahrCycle);
  ASSERT_EQ(cards.Items().size(), 65u);
  const TJson unique = site.Json(kChinahrCycle, {"--unique", "--no-history"});
  std::vector<std::string> urls;
  for (const TJson& card : unique.Items()) urls.push_back(card["url"].AsString());
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(std::unique(urls.begin(), urls.end()), urls.end()) << "a URL printed twice";
  EXPECT_EQ(urls.size(), 26u);
  const TProcessResult history = site.Run({"--history", "--format", "json"});
  ASSERT_EQ(history.FStatus, 0) << history.FStderr;
  const TJson searches = TJson::Parse(history.FStdout);
  ASSERT_EQ(searches.Items().size(), 1u) << history.FStdout;
  const TJson& search = searches.Items()[0];
  EXPECT_EQ(search["cards"].AsInt(), 65);
  EXPECT_EQ(search["new"].AsInt(), 26);
  EXPECT_EQ(search["ended"].AsString(), "finished");
  EXPECT_EQ(search["city"].AsString(), "北京");
  EXPECT_EQ(search["keyword"].AsString(), "测试");
  ASSERT_EQ(search["sites"].Items().size(), 1u);
  EXPECT_EQ(search["sites"].Items()[0]["site"].AsString(), "中华英才");
  EXPECT_EQ(search["sites"].Items()[0]["pages"].AsInt(), 8);
  EXPECT_FALSE(search["when"].AsString().empty());
}

TEST(CliHistoryTest, HistoryListsAStoreOnAReadOnlyDiskWithoutChangingIt) {
  TStoreSite site;
  site.Json(kChinahrCycle);
  const std::string before = ReadFileBytes(site.Store());
  // The data folder mounted read-only, in a mount namespace of this run's own.
  const TProcessResult listed =
      RunProcess({"unshare", "-r", "-m", "/bin/sh", "-c",
                  "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" || exit 97; "
                  "exec \"$1\" --history --format json",
                  site.DataHome(), KORVANTA_CLI_BIN},
                 {"XDG_DATA_HOME=" + site.DataHome()});
  // 97: no mount; unshare itself fails with 1 and no output.
  if (listed.FStatus == 97 || (listed.FStatus == 1 && listed.FStdout.empty())) {
    GTEST_SKIP() << "no read-only mount can be made here: " << listed.FStderr;
  }
  ASSERT_EQ(listed.FStatus, 0) << listed.FStderr;
  const TJson searches = TJson::Parse(listed.FStdout);
  ASSERT_EQ(searches.Items().size(), 1u) << listed.FStdout;
  EXPECT_EQ(searches.Items()[0]["cards"].AsInt(), 65);
  EXPECT_TRUE(ReadFileBytes(site.Store()) == before) << "the store was changed";
}

TEST(CliHistoryTest, CopyOnAnotherSiteOfAJobShownEarlierIsNotNew) {
  TStoreSite site;
  const std::map<std::string, std::string> options = {{"前程无忧", "--51job"},
                                                      {"中华英才", "--chinahr"},
                                                      {"智联招聘", "--zhaopin"},
                                                      {"58同城", "--58"},
                                                      {"赶集网", "--ganji"}};
  const std::vector<std::string> allSites = {
      "--city",    "北京", "--keyword", "java", "--51job", "1", "--chinahr",   "1",
      "--zhaopin", "1",    "--58",      "1",    "--ganji", "1", "--no-history"};
  const TJson cards = site.Json(allSites);
  // A card with a same_as, and the earlier card of another site it copies.
  const TJson* copy = nullptr;
  for (const TJson& card : cards.Items()) {
    if (!card["same_as"].IsNull()) copy = &card;
  }
  ASSERT_NE(copy, nullptr) << "the recorded sites share some jobs";
  const TJson& original = cards.Items()[static_cast<std::size_t>((*copy)["same_as"].AsInt() - 1)];
  const auto only = [&](const TJson& card) {
    return std::vector<std::string>{
        "--city", "北京", "--keyword", "java", options.at(card["site"].AsString()), "1"};
  };
  site.Json(only(original));
  bool found = false;
  const TJson next = site.Json(only(*copy));
  for (const TJson& card : next.Items()) {
    if (card["url"].AsString() != (*copy)["url"].AsString()) continue;
    found = true;
    EXPECT_EQ(card["new"].AsBool(), false) << card["title"].AsString();
    EXPECT_TRUE(card["same_as"].IsNull());
  }
  EXPECT_TRUE(found);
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

// A site that changed its pages is remembered as not read, though its first
// page gave cards.
TEST(CliHistoryTest, ASiteWhosePagesChangedIsNotRead) {
  TTempDir changed;
  TStoreSite site({CopySiteEditing(changed, "58", "http://bj.58.com/job/pn2/?key=java",
                                   "<div id=\"infolist\"", "<div id=\"joblist\""),
                   SitesDir() + "/51job"});
  const TJson cards =
      site.Json({"--city", "北京", "--keyword", "java", "--58", "2", "--51job", "1"}, {}, 3);
  EXPECT_GT(cards.Items().size(), 30u);

  const TProcessResult history = site.Run({"--history", "--format", "json"});
  ASSERT_EQ(history.FStatus, 0) << history.FStderr;
  const TJson searches = TJson::Parse(history.FStdout);
  ASSERT_EQ(searches.Items().size(), 1u) << history.FStdout;
  EXPECT_EQ(searches.Items()[0]["not_read"].AsString(), "58同城") << history.FStdout;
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

// Returns the day before day (YYYY-MM-DD), by the calendar of the C library.
std::string DayBefore(const std::string& day) {
  std::tm time{};
  time.tm_year = std::stoi(day.substr(0, 4)) - 1900;
  time.tm_mon = std::stoi(day.substr(5, 2)) - 1;
  time.tm_mday = std::stoi(day.substr(8, 2)) - 1;
  time.tm_hour = 12;
  std::mktime(&time);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", &time);
  return text;
}

TEST(CliHistoryTest, SortByDatePutsTheJobsPostedInWordsFirst) {
  // 广州 / 销售 as recorded, but the newest rows of ChinaHR's and Ganji's
  // first pages dated in words, as the sites write their freshest jobs: on
  // ChinaHR an hour before the word for the day, so that an order by time
  // would show itself.
  TTempDir dir;
  const auto firstPage = [](const char* site) {
    return ExpectedSearch(site, "广州", "销售")["pages"].Items().at(0)["url"].AsString();
  };
  TStoreSite site({CopySiteEditing(dir, "chinahr", firstPage("chinahr"),
                                   {{">2026-12-15<", ">3小时前<"}, {">2026-12-14<", ">今天<"}}),
                   CopySiteEditing(dir, "ganji", firstPage("ganji"),
                                   {{">12-15<", ">刚刚<"}, {">12-14<", ">昨天<"}})});
  const std::string today = LocalTimeNow().substr(0, 10);
  const TJson sorted = site.Json(
      {"--city", "广州", "--keyword", "销售", "--chinahr", "2", "--ganji", "2", "--no-history"},
      {"--sort", "date"});
  ASSERT_EQ(LocalTimeNow().substr(0, 10), today) << "the day changed during the search";
  const std::map<std::string, std::string> inWords = {
      {"3小时前", today}, {"今天", today}, {"刚刚", today}, {"昨天", DayBefore(today)}};
  std::map<std::string, int> seen;
  std::vector<int> postedToday;  // the numbers of the cards dated today in words
  for (const TJson& card : sorted.Items()) {
    const auto word = inWords.find(card["date"].AsString());
    if (word == inWords.end()) continue;
    ++seen[word->first];
    EXPECT_EQ(card["posted"].IsNull() ? "null" : card["posted"].AsString(), word->second)
        << word->first;
    if (word->second == today) postedToday.push_back(card["no"].AsInt());
  }
  for (const auto& [word, posted] : inWords) EXPECT_GT(seen[word], 0) << word;
  // Today's come first, in the search's order whatever their hour.
  std::sort(postedToday.begin(), postedToday.end());
  ASSERT_GE(sorted.Items().size(), postedToday.size());
  const std::vector<int> numbers = Numbers(sorted);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + postedToday.size()), postedToday);
  // Then the newest first throughout, a day's cards in the search's order,
  // the cards without a date last.
  for (std::size_t i = 1; i < sorted.Items().size(); ++i) {
    const TJson& before = sorted.Items()[i - 1];
    const TJson& card = sorted.Items()[i];
    if (card["posted"].IsNull()) continue;
    ASSERT_FALSE(before["posted"].IsNull()) << "a card without a date before one with";
    EXPECT_GE(before["posted"].AsString(), card["posted"].AsString());
    if (before["posted"].AsString() == card["posted"].AsString()) {
      EXPECT_LT(before["no"].AsInt(), card["no"].AsInt());
    }
  }
}

// Returns the names in folder that start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// A store fault never costs the search a card or changes its exit status;
// A command that only lists never changes or moves the store, and a store it
// cannot read is said, with a failing status, not listed as empty; a command
// that writes moves a damaged store aside, as a search does, and says so.
TEST(CliHistoryTest, ListingAStoreThatCannotBeReadFailsAndLeavesIt) {
  const struct {
    const char* FName;
    std::vector<std::string> FArgs;
    int FStatus;
    const char* FTold;
  } cases[] = {
      {"history of a damaged store", {"--history"}, 1, "cannot be read"},
      {"history as json of a damaged store",
       {"--history", "--format", "json"},
       1,
       "cannot be read"},
      {"tracked jobs of a damaged store", {"--tracked"}, 1, "cannot be read"},
      {"kept searches of a damaged store", {"--kept"}, 1, "cannot be read"},
      {"a status set in a damaged store",
       {"--set-status", "http://a.test/1", "已投递"},
       2,
       "moved to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TStoreSite site;
    std::filesystem::create_directories(site.Folder());
    const std::string garbage(4096, '\x07');
    ASSERT_TRUE(WriteFileBytes(site.Store(), garbage));
    const TProcessResult listed = site.Run(c.FArgs);
    EXPECT_EQ(listed.FStatus, c.FStatus) << listed.FStderr;
    EXPECT_NE(listed.FStderr.find(c.FTold), std::string::npos) << listed.FStderr;
    if (c.FStatus == 1) {
      EXPECT_TRUE(ReadFileBytes(site.Store()) == garbage) << "the store was changed";
      EXPECT_TRUE(FilesStartingWith(site.Folder(), "jobs.sqlite.broken-").empty());
    }
  }
}

// only a corrupt store is moved aside, and the user is told every time.
TEST(CliHistoryTest, StoreFaultsNeverCostTheSearchACard) {
  TStoreSite reference;
  const TJson expected = reference.Json(kBeijingJava, {"--no-history"});
  const std::size_t cards = expected.Items().size();
  const std::vector<std::string> earlier = {"--city", "北京", "--keyword", "java", "--58", "1"};
  enum TMade { kGarbage, kFolder, kEarlierSearch, kNewer };
  const struct {
    const char* FName;
    TMade FMade;
    const char* FShell;  // run before korvanta-cli in its shell
    bool FMoved;         // else left exactly as it was
    const char* FTold;   // on standard error
    const char* FNew;    // every card's new
  } cases[] = {
      {"corrupt at open", kGarbage, "", true, "is damaged", "true"},
      // File modes do not stop root: a folder in the file's place cannot be opened.
      {"cannot open", kFolder, "", false, "could not be opened", "null"},
      {"locked past the timeout", kEarlierSearch, "", false, "database is locked", "null"},
      // Writes past 512 bytes of any file fail, as on a full disk.
      {"disk full", kEarlierSearch, "trap '' XFSZ; ulimit -f 1", false, "not remembered", "null"},
      {"made by a newer version", kNewer, "", false, "newer version", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TStoreSite site;
    std::filesystem::create_directories(site.Folder());
    if (c.FMade == kGarbage) {
      ASSERT_TRUE(WriteFileBytes(site.Store(), std::string(4096, '\x07')));
    }
    if (c.FMade == kFolder) std::filesystem::create_directory(site.Store());
    if (c.FMade == kEarlierSearch || c.FMade == kNewer) site.Json(earlier);
    if (c.FMade == kNewer) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(site.Store().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    if (c.FMade == kEarlierSearch) {
      // The earlier search's pages in the store itself, none in its WAL.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(site.Store().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
    }
    const std::string before =
        std::filesystem::is_regular_file(site.Store()) ? ReadFileBytes(site.Store()) : "";
    std::unique_ptr<TStoreLock> lock;
    if (std::string(c.FName) == "locked past the timeout") {
      lock = std::make_unique<TStoreLock>(site.Store());
      ASSERT_TRUE(lock->Held());
    }
    const TJson result = site.Json(kBeijingJava, {"--new-only"}, 0, c.FShell);
    EXPECT_EQ(result.Items().size(), cards);
    EXPECT_EQ(NewValues(result), std::vector<std::string>(cards, c.FNew));
    EXPECT_NE(site.LastStderr().find(c.FTold), std::string::npos) << site.LastStderr();
    lock.reset();
    const std::vector<std::string> moved = FilesStartingWith(site.Folder(), "jobs.sqlite.broken-");
    if (c.FMoved) {
      EXPECT_NE(site.LastStderr().find("moved to " + site.Store() + ".broken-"), std::string::npos);
      ASSERT_FALSE(moved.empty());
      EXPECT_EQ(ReadFileBytes(site.Folder() + "/" + moved.front()), before);
      // Told once: the fresh store serves the next run without a word.
      site.Json(kBeijingJava);
      EXPECT_EQ(site.LastStderr().find("jobs store"), std::string::npos) << site.LastStderr();
    } else {
      EXPECT_TRUE(moved.empty());
      if (c.FMade != kFolder) {
        EXPECT_TRUE(ReadFileBytes(site.Store()) == before) << "the store was changed";
      }
    }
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

const std::vector<std::string> kAllSitesJava = {
    "--city", "北京",      "--keyword", "java", "--51job", "1",       "--chinahr",
    "1",      "--zhaopin", "1",         "--58", "1",       "--ganji", "1"};

// Returns the status of every card, "" when it has none.
std::vector<std::string> Statuses(const TJson& cards) {
  std::vector<std::string> statuses;
  for (const TJson& card : cards.Items()) {
    statuses.push_back(card["status"].IsNull() ? "" : card["status"].AsString());
  }
  return statuses;
}

TEST(CliStatusTest, StatusSetOnAJobShowsOnItsCardsAndItsCopiesInLaterSearches) {
  TStoreSite site;
  const TJson first = site.Json(kAllSitesJava);
  EXPECT_EQ(Statuses(first), std::vector<std::string>(first.Items().size()));
  // A job another site shows too, and a job of its own.
  std::size_t copy = 0;
  while (copy < first.Items().size() && first.Items()[copy]["same_as"].IsNull()) ++copy;
  ASSERT_LT(copy, first.Items().size()) << "the recorded sites share some jobs";
  const std::size_t shared = static_cast<std::size_t>(first.Items()[copy]["same_as"].AsInt() - 1);
  const std::size_t alone = shared == 0 ? 1 : 0;
  const std::string sharedUrl = first.Items()[shared]["url"].AsString();
  const std::string aloneUrl = first.Items()[alone]["url"].AsString();
  for (const auto& change : std::vector<std::vector<std::string>>{
           {"--set-status", sharedUrl, "已投递", "--note", "=HYPERLINK(\"x\")"},
           {"--set-status", aloneUrl, "saved"},
           {"--set-status", aloneUrl, "不感兴趣"}}) {
    const TProcessResult result = site.Run(change);
    EXPECT_EQ(result.FStatus, 0) << result.FStderr;
    EXPECT_EQ(result.FStderr, "");
  }

  const TJson second = site.Json(kAllSitesJava);
  ASSERT_EQ(second.Items().size(), first.Items().size());
  const std::string today = second.Items()[0]["first_seen"].AsString();
  // Each card has its job's own status, else that of the job's copy on
  // another site, the latest change first.
  const std::vector<std::pair<std::size_t, std::string>> statuses = {{alone, "不感兴趣"},
                                                                     {shared, "已投递"}};
  std::vector<std::string> expected(first.Items().size());
  for (std::size_t i = 0; i < first.Items().size(); ++i) {
    const TJson& card = first.Items()[i];
    for (const auto& [job, status] : statuses) {
      if (i == job) expected[i] = status;
    }
    for (const auto& [job, status] : statuses) {
      const TJson& other = first.Items()[job];
      if (expected[i].empty() && card["company"].AsString() == other["company"].AsString() &&
          card["title"].AsString() == other["title"].AsString() &&
          card["site"].AsString() != other["site"].AsString()) {
        expected[i] = status;
      }
    }
  }
  EXPECT_EQ(Statuses(second), expected);
  EXPECT_EQ(Statuses(second)[copy], "已投递");
  EXPECT_EQ(second.Items()[shared]["status_changed"].AsString(), today);
  EXPECT_EQ(second.Items()[alone]["status_changed"].AsString(), today);

  // csv gives the same status, and --tracked lists the two jobs, the note
  // kept and safe for a spreadsheet.
  const TProcessResult csv =
      site.Run({"--city", "北京", "--keyword", "java", "--51job", "1", "--chinahr", "1",
                "--zhaopin", "1", "--58", "1", "--ganji", "1", "--format", "csv"});
  ASSERT_EQ(csv.FStatus, 0) << csv.FStderr;
  EXPECT_EQ(csv.FStdout.substr(0, csv.FStdout.find('\r')),
            "no,site,title,company,date,posted,url,new,first_seen,same_as,status,status_changed");
  EXPECT_NE(csv.FStdout.find("," + sharedUrl + ",false," + today + ",,已投递," + today + "\r\n"),
            std::string::npos)
      << csv.FStdout;
  const TProcessResult tracked = site.Run({"--tracked", "--format", "json"});
  ASSERT_EQ(tracked.FStatus, 0) << tracked.FStderr;
  const TJson jobs = TJson::Parse(tracked.FStdout);
  ASSERT_EQ(jobs.Items().size(), 2u);
  EXPECT_EQ(jobs.Items()[0]["url"].AsString(), aloneUrl);  // the latest change first
  EXPECT_EQ(jobs.Items()[0]["status"].AsString(), "不感兴趣");
  EXPECT_EQ(jobs.Items()[1]["note"].AsString(), "=HYPERLINK(\"x\")");
  const TProcessResult applied = site.Run({"--tracked", "--status", "applied", "--format", "csv"});
  ASSERT_EQ(applied.FStatus, 0) << applied.FStderr;
  EXPECT_NE(applied.FStdout.find(",已投递,"), std::string::npos) << applied.FStdout;
  EXPECT_NE(applied.FStdout.find(",\"'=HYPERLINK(\"\"x\"\")\"\r\n"), std::string::npos)
      << applied.FStdout;
  EXPECT_EQ(applied.FStdout.find(aloneUrl), std::string::npos);
}

TEST(CliStatusTest, UnknownJobOrStatusIsRefusedAndChangesNothing) {
  TStoreSite site;
  const TJson cards = site.Json({"--city", "上海", "--keyword", "销售", "--58", "1"});
  ASSERT_FALSE(cards.Items().empty());
  const std::string url = cards.Items()[0]["url"].AsString();
  ASSERT_EQ(site.Run({"--set-status", url, "面试", "--note", "周三"}).FStatus, 0);
  const struct {
    std::vector<std::string> FArgs;
    const char* FSays;
  } cases[] = {
      {{"--set-status", "http://sh.58.com/yewu/0x.shtml", "录用"}, "no search has shown a job at"},
      {{"--set-status", url + "#", "录用"}, "no search has shown a job at"},
      {{"--set-status", url, "offered"}, "unknown status 'offered'"},
      {{"--set-status", url, ""}, "unknown status ''"},
      {{"--set-status", url}, "needs a URL and a status"},
      {{"--tracked", "--status", "投递"}, "unknown status '投递'"},
      {{"--status", "面试"}, "goes with --tracked only"},
      {{"--note", "x", "--tracked"}, "--note goes with --set-status only"},
      {{"--set-status", url, "录用", "--no-history"}, "which --no-history leaves out"},
      {{"--tracked", "--no-history"}, "which --no-history leaves out"},
  };
  for (const auto& c : cases) {
    const TProcessResult result = site.Run(c.FArgs);
    EXPECT_EQ(result.FStatus, 2) << c.FArgs[0] << " " << c.FSays;
    EXPECT_NE(result.FStderr.find(c.FSays), std::string::npos) << result.FStderr;
    EXPECT_EQ(result.FStdout, "");
  }
  const TProcessResult tracked = site.Run({"--tracked", "--format", "json"});
  const TJson jobs = TJson::Parse(tracked.FStdout);
  ASSERT_EQ(jobs.Items().size(), 1u);
  EXPECT_EQ(jobs.Items()[0]["status"].AsString(), "面试");
  EXPECT_EQ(jobs.Items()[0]["note"].AsString(), "周三");

  // Before any search there is no job to set.
  TStoreSite fresh;
  const TProcessResult none = fresh.Run({"--set-status", url, "已投递"});
  EXPECT_EQ(none.FStatus, 2);
  EXPECT_NE(none.FStderr.find("no job is remembered yet"), std::string::npos) << none.FStderr;
}

// Makes at path a store of many jobs whose block list's page is damaged: a
// search meets the damage as it starts, and PRAGMA quick_check walks every
// job before it confirms it. Returns the damaged file's bytes.
std::string MakeDamagedStore(const std::string& path) {
  {
    TJobsStore store(path);
    AddBlockWord(store, "外包");
    const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "北京", "java", ""});
    for (int from = 0; from < 150000; from += 5000) {
      std::vector<TJobValues> page;
      for (int i = from; i < from + 5000; ++i) {
        const std::string no = std::to_string(i);
        page.push_back({"58同城", "http://a.test/" + no, "职位" + no, "公司" + no, "12-01"});
      }
      store.RememberPage(search, page, "2026-12-01");
    }
  }
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::int64_t root =
      StoreNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'block_words'");
  std::string bytes = ReadFileBytes(path);
  EXPECT_GT(root, 1);
  for (std::size_t at = static_cast<std::size_t>(root - 1) * 4096, end = at + 4096; at < end;
       ++at) {
    bytes[at] = static_cast<char>(at * 7);
  }
  EXPECT_TRUE(WriteFileBytes(path, bytes));
  return bytes;
}

// Programs that meet one damaged store at once move it aside once, under a
// name of its own, with every damaged byte; each then remembers its search in
// the one fresh store.
TEST(CliHistoryTest, DamagedStoreMetByProgramsAtOnceIsMovedAsideOnce) {
  TStoreSite site;
  std::filesystem::create_directories(site.Folder());
  const std::string damaged = MakeDamagedStore(site.Store());
  const std::vector<std::string> search = {"--city", "北京", "--keyword", "java",
                                           "--58",   "1",    "--format",  "csv"};
  for (const std::size_t programs : {2u, 4u}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(std::to_string(programs) + " programs, round " + std::to_string(round));
      for (const auto& entry : std::filesystem::directory_iterator(site.Folder())) {
        std::filesystem::remove(entry.path());
      }
      ASSERT_TRUE(WriteFileBytes(site.Store(), damaged));
      std::vector<TProcessResult> results(programs);
      std::vector<std::thread> runs;
      for (std::size_t i = 0; i < programs; ++i) {
        runs.emplace_back([&, i] { results[i] = site.Run(search); });
      }
      for (std::thread& run : runs) run.join();
      for (const TProcessResult& result : results) {
        EXPECT_EQ(result.FStatus, 0) << result.FStderr;
        EXPECT_GT(std::count(result.FStdout.begin(), result.FStdout.end(), '\n'), 1);
      }
      std::vector<std::string> moved;
      for (const std::string& name : FilesStartingWith(site.Folder(), "jobs.sqlite.broken-")) {
        const std::string tail = name.substr(name.size() - 4);
        if (tail != "-wal" && tail != "-shm") moved.push_back(name);
      }
      ASSERT_EQ(moved.size(), 1u) << "moved aside: " << ::testing::PrintToString(moved);
      EXPECT_TRUE(ReadFileBytes(site.Folder() + "/" + moved[0]) == damaged)
          << "the damaged store's bytes were changed or lost";
      EXPECT_EQ(StoreNumber(site.Store(), "SELECT count(*) FROM searches"),
                static_cast<std::int64_t>(programs));
    }
  }
}

// A write past the file-size limit fails as on a full disk: the search still
// prints every card, says the store failed and ends as it would.
TEST(CliHistoryTest, FileSizeLimitFailsTheStoreNotTheSearch) {
  TStoreSite reference;
  const std::vector<std::string> sites = {"--city",    "北京", "--keyword", "java", "--51job", "3",
                                          "--chinahr", "3",    "--zhaopin", "3",    "--58",    "3",
                                          "--ganji",   "3"};
  const std::size_t cards = reference.Json(sites, {"--no-history"}).Items().size();
  ASSERT_GT(cards, 100u);
  TStoreSite site;
  // 200 blocks of 1 KiB; no handler of the shell's: the limit alone.
  const TJson limited = site.Json(sites, {}, 0, "ulimit -f 200");
  EXPECT_EQ(limited.Items().size(), cards);
  EXPECT_NE(site.LastStderr().find("jobs store"), std::string::npos) << site.LastStderr();
  EXPECT_NE(site.LastStderr().find("not remembered"), std::string::npos) << site.LastStderr();
}

// A store that may not be written serves every command that reads it and a
// search's kept block words; what would change it fails with status 1 and
// leaves its bytes as they were.
TEST(CliHistoryTest, ReadOnlyStoreIsReadAndNeverWritten) {
  enum TMade { kReadOnlyDisk, kFileMode0400, kFolderMode0500 };
  const struct {
    const char* FName;
    TMade FMade;
  } cases[] = {
      {"read-only disk", kReadOnlyDisk},
      {"store made 0400", kFileMode0400},
      {"folder made 0500", kFolderMode0500},
  };
  const std::vector<std::string> search = {"--city", "北京", "--keyword", "java", "--58", "2"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TStoreSite site;
    const TJson all = site.Json(search);
    const std::string url = all.Items().at(0)["url"].AsString();
    ASSERT_EQ(site.Run({"--set-status", url, "已投递"}).FStatus, 0);
    ASSERT_EQ(site.Run({"--block", "外包"}).FStatus, 0);
    std::vector<std::string> keep = search;
    keep.insert(keep.end(), {"--keep", "北京java"});
    ASSERT_EQ(site.Run(keep).FStatus, 0);
    if (c.FMade == kReadOnlyDisk) {
      site.WrapIn({"unshare", "-r", "-m", "/bin/sh", "-c",
                   "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" || exit 97; "
                   "exec \"$@\"",
                   site.DataHome()});
      if (site.Run({"--version"}).FStatus != 0) GTEST_SKIP() << "no read-only mount here";
    }
    if (c.FMade == kFileMode0400)
      std::filesystem::permissions(site.Store(), std::filesystem::perms::owner_read);
    if (c.FMade == kFolderMode0500) {
      std::filesystem::permissions(
          site.Folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const std::string before = ReadFileBytes(site.Store());
    const std::string walBefore = ReadFileBytes(site.Store() + "-wal");

    const TProcessResult blocked = site.Run({"--blocked"});
    EXPECT_EQ(blocked.FStatus, 0) << blocked.FStderr;
    EXPECT_EQ(blocked.FStdout, "外包\n");
    for (const char* listing : {"--history", "--kept", "--tracked"}) {
      const TProcessResult listed = site.Run({listing});
      EXPECT_EQ(listed.FStatus, 0) << listing << ": " << listed.FStderr;
      EXPECT_FALSE(listed.FStdout.empty()) << listing;
    }
    EXPECT_NE(site.Run({"--kept"}).FStdout.find("北京java"), std::string::npos);
    EXPECT_NE(site.Run({"--tracked"}).FStdout.find(url), std::string::npos);

    const TJson again = site.Json(search);
    EXPECT_EQ(Numbers(again), NumbersWithout(all, {"外包"}));
    EXPECT_EQ(NewValues(again), std::vector<std::string>(again.Items().size(), "null"));
    EXPECT_NE(site.LastStderr().find("not remembered"), std::string::npos) << site.LastStderr();
    // A kept search runs there, its run not noted, and that is said once.
    const TProcessResult run = site.Run({"--run", "北京java", "--format", "json"});
    EXPECT_EQ(run.FStatus, 0) << run.FStderr;
    EXPECT_EQ(Numbers(TJson::Parse(run.FStdout)), NumbersWithout(all, {"外包"}));
    EXPECT_EQ(TimesFound(run.FStderr, "read-only"), 1u) << run.FStderr;

    const TProcessResult status = site.Run({"--set-status", url, "面试"});
    EXPECT_EQ(status.FStatus, 1) << status.FStderr;
    const TProcessResult block = site.Run({"--block", "销售"});
    EXPECT_EQ(block.FStatus, 1) << block.FStderr;
    EXPECT_TRUE(ReadFileBytes(site.Store()) == before) << "the store was changed";
    EXPECT_TRUE(ReadFileBytes(site.Store() + "-wal") == walBefore) << "its WAL was changed";
    std::filesystem::permissions(site.Folder(), std::filesystem::perms::owner_all);
  }
}

// A store an older version made, where it may not be brought up to date, is
// read as it is: what that version had no table for lists as nothing, and
// the file is not changed.
TEST(CliHistoryTest, OlderStoreThatMayNotBeWrittenIsReadAsItIs) {
  const struct {
    const char* FName;
    const char* FOlder;  // takes the later steps' tables away
    int FVersion;
    bool FHasStatuses;
  } cases[] = {
      {"before the statuses",
       "DROP TABLE block_words; DROP TABLE sift_switches; DROP TABLE status_changes;"
       " DROP TABLE job_status;",
       3, false},
      {"before the block list", "DROP TABLE block_words; DROP TABLE sift_switches;", 4, true},
  };
  const std::vector<std::string> search = {"--city", "北京", "--keyword", "java", "--58", "2"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TStoreSite site;
    const TJson all = site.Json(search);
    const std::string url = all.Items().at(0)["url"].AsString();
    ASSERT_EQ(site.Run({"--set-status", url, "已投递"}).FStatus, 0);
    std::vector<std::string> keep = search;
    keep.insert(keep.end(), {"--keep", "北京java"});
    ASSERT_EQ(site.Run(keep).FStatus, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(site.Store().c_str(), &db), SQLITE_OK);
    const std::string older = std::string(c.FOlder) +
                              " PRAGMA user_version = " + std::to_string(c.FVersion) +
                              "; PRAGMA wal_checkpoint(TRUNCATE);";
    ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::filesystem::permissions(site.Store(), std::filesystem::perms::owner_read);
    const std::string before = ReadFileBytes(site.Store());

    const TProcessResult kept = site.Run({"--kept"});
    EXPECT_EQ(kept.FStatus, 0) << kept.FStderr;
    EXPECT_NE(kept.FStdout.find("北京java"), std::string::npos) << kept.FStdout;
    const TProcessResult history = site.Run({"--history"});
    EXPECT_EQ(history.FStatus, 0) << history.FStderr;
    EXPECT_NE(history.FStdout.find("java"), std::string::npos) << history.FStdout;
    const TProcessResult blocked = site.Run({"--blocked"});
    EXPECT_EQ(blocked.FStatus, 0) << blocked.FStderr;
    EXPECT_EQ(blocked.FStdout, "");
    const TProcessResult tracked = site.Run({"--tracked"});
    EXPECT_EQ(tracked.FStatus, 0) << tracked.FStderr;
    EXPECT_EQ(tracked.FStdout.find(url) != std::string::npos, c.FHasStatuses) << tracked.FStdout;
    // A search there finds no kept block list and hides nothing by it.
    EXPECT_EQ(Numbers(site.Json(search)), Numbers(all));
    EXPECT_EQ(site.LastStderr().find("block list"), std::string::npos) << site.LastStderr();

    EXPECT_TRUE(ReadFileBytes(site.Store()) == before) << "the store was changed";
    EXPECT_EQ(StoreNumber(site.Store(), "PRAGMA user_version"), c.FVersion);
  }
}

}  // namespace
