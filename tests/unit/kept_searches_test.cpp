// Kept searches in the jobs store: kept, replaced, run and forgotten by name,
// kept across a restart, and added to a store an older Korvanta made.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "store/UJobsStore.h"
#include "store/UKeptSearches.h"
#include "store/URememberedSearch.h"

namespace {

TKeptSearch Kept(const char* name, const char* city, const char* keyword, int pages58,
                 int pagesZhaopin) {
  TKeptSearch search;
  search.FName = std::string(name);
  search.FRequest.FCity = std::string(city);
  search.FRequest.FKeyword = std::string(keyword);
  search.FRequest.FPages[SiteNo("58")] = pages58;
  search.FRequest.FPages[SiteNo("zhaopin")] = pagesZhaopin;
  return search;
}

// Returns the kept searches as "name city keyword 51job chinahr zhaopin 58 ganji last-run" (UTF-8).
std::vector<std::string> Listed(TJobsStore& store) {
  std::vector<std::string> lines;
  for (const TKeptSearch& kept : KeptSearches(store)) {
    const TSearchRequest& r = kept.FRequest;
    lines.push_back(
        kept.FName + "|" + r.FCity + "|" + r.FKeyword + "|" +
        std::to_string(r.FPages[SiteNo("51job")]) + std::to_string(r.FPages[SiteNo("chinahr")]) +
        std::to_string(r.FPages[SiteNo("zhaopin")]) + std::to_string(r.FPages[SiteNo("58")]) +
        std::to_string(r.FPages[SiteNo("ganji")]) + "|" + kept.FLastRun);
  }
  return lines;
}

TEST(KeptSearchesTest, KeptByNameAcrossARestart) {
  TTempDir folder;
  const std::string path = folder.Path() + "/jobs.sqlite";
  {
    TJobsStore store(path);
    KeepSearch(store, Kept("上海 · 销售", "上海", "销售", 2, 1));
    KeepSearch(store, Kept("北京java", "北京", "java", 0, 3));
    NoteKeptRun(store, std::string("北京java"), "2026-12-17T09:00:00");
  }
  TJobsStore store(path);
  // By name in character (Unicode) order: 上 (U+4E0A) before 北 (U+5317).
  EXPECT_EQ(Listed(store),
            (std::vector<std::string>{"上海 · 销售|上海|销售|00120|",
                                      "北京java|北京|java|00300|2026-12-17T09:00:00"}));
  // The same name again replaces the search, and its last run with it.
  KeepSearch(store, Kept("北京java", "北京", "java开发", 1, 0));
  const std::optional<TKeptSearch> found = FindKeptSearch(store, std::string("北京java"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->FRequest.FKeyword, std::string("java开发"));
  EXPECT_EQ(found->FRequest.FPages[SiteNo("58")], 1);
  EXPECT_EQ(found->FRequest.FPages[SiteNo("zhaopin")], 0);
  EXPECT_EQ(found->FLastRun, "");
  EXPECT_EQ(KeptSearches(store).size(), 2u);

  EXPECT_TRUE(ForgetSearch(store, std::string("北京java")));
  EXPECT_FALSE(ForgetSearch(store, std::string("北京java")));
  EXPECT_FALSE(FindKeptSearch(store, std::string("北京java")).has_value());
  EXPECT_EQ(Listed(store), (std::vector<std::string>{"上海 · 销售|上海|销售|00120|"}));
}

// The last search made, as the store lists it, gives back the request it was
// made with, which the window fills the form with at start; a sites text
// naming no known site or no number leaves that entry out.
TEST(KeptSearchesTest, LastSearchGivesBackItsRequest) {
  TTempDir folder;
  TJobsStore store(folder.Path() + "/jobs.sqlite");
  const TSearchRequest request = Kept("x", "上海", "销售 经理", 2, 10).FRequest;
  store.BeginSearch({LocalTimeNow(), "上海", "销售 经理", SitesText(request)});
  const std::vector<TSearchSummary> last = store.LastSearches(1);
  ASSERT_EQ(last.size(), 1u);
  const TSearchRequest again = RequestOf(last.front());
  EXPECT_EQ(again.FCity, request.FCity);
  EXPECT_EQ(again.FKeyword, request.FKeyword);
  EXPECT_EQ(again.FPages, request.FPages);

  TSearchSummary odd;
  odd.FSites = "58同城 x, 无名网 2, 前程无忧, 智联招聘 3";
  TSearchRequest only;
  only.FPages[SiteNo("zhaopin")] = 3;
  EXPECT_EQ(RequestOf(odd).FPages, only.FPages);
}

TEST(KeptSearchesTest, DefaultNameIsCityAndKeywordTrimmed) {
  TSearchRequest request;
  request.FCity = std::string(" 上海 ");
  request.FKeyword = std::string("销售\t");
  EXPECT_EQ(DefaultKeptName(request), std::string("上海 · 销售"));
}

// The first store's schema, with one search and its job, as the first
// version that kept jobs wrote it.
constexpr const char* kFirstStore =
    "CREATE TABLE searches (id INTEGER PRIMARY KEY, started TEXT NOT NULL, city TEXT NOT NULL,"
    "  keyword TEXT NOT NULL, sites TEXT NOT NULL, outcomes TEXT NOT NULL DEFAULT '',"
    "  not_read TEXT NOT NULL DEFAULT '', cards INTEGER NOT NULL DEFAULT 0,"
    "  new_cards INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE jobs (id INTEGER PRIMARY KEY, site TEXT NOT NULL, url TEXT NOT NULL,"
    "  title TEXT NOT NULL, company TEXT NOT NULL, date TEXT NOT NULL, first_seen TEXT NOT NULL,"
    "  last_seen TEXT NOT NULL, first_search INTEGER NOT NULL REFERENCES searches(id),"
    "  last_search INTEGER NOT NULL REFERENCES searches(id), UNIQUE (site, url));"
    "CREATE TABLE sightings (search INTEGER NOT NULL REFERENCES searches(id),"
    "  job INTEGER NOT NULL REFERENCES jobs(id), PRIMARY KEY (search, job)) WITHOUT ROWID;"
    "INSERT INTO searches VALUES (1, '2026-12-16T08:00:00', 'sh', 'kw', '58 1', '', '', 1, 1);"
    "INSERT INTO jobs VALUES (1, '58', 'http://sh.58.com/1.shtml', 't', 'c', '12-16',"
    "  '2026-12-16', '2026-12-16', 1, 1);"
    "INSERT INTO sightings VALUES (1, 1);"
    "PRAGMA user_version = 1;";

TEST(KeptSearchesTest, OlderStoreGainsKeptSearchesAndKeepsItsSearches) {
  TTempDir folder;
  const std::string path = folder.Path() + "/jobs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, kFirstStore, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  TJobsStore store(path);
  EXPECT_TRUE(KeptSearches(store).empty());
  KeepSearch(store, Kept("上海 · 销售", "上海", "销售", 2, 1));
  EXPECT_EQ(Listed(store), (std::vector<std::string>{"上海 · 销售|上海|销售|00120|"}));
  const std::vector<TSearchSummary> searches = store.LastSearches(5);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].FCity, "sh");
  EXPECT_EQ(store.JobCount(), 1);
}

}  // namespace
