// The jobs store: the normalising and same-job rules, what a store remembers
// across searches, and every way a store file can fail (corrupt, unreadable,
// newer, locked, disk full) without costing a search its cards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "StoreLock.h"
#include "TestFiles.h"
#include "search/USearchHost.h"
#include "store/UDataFolder.h"
#include "store/UJobText.h"
#include "store/UJobsStore.h"
#include "store/UJobsWriter.h"
#include "store/URememberedSearch.h"
#include "store/USameJob.h"
#include "store/USiftSettings.h"

namespace {

// NormalisedText decodes the named entities seen here (amp, lt, gt, nbsp) and decimal or hex
// numeric ones, and folds full-width ASCII forms to ASCII. It turns each run of white space, the
// ideographic space included, into one space and trims both ends.
TEST(JobTextTest, NormalisesAsTheFormatsShowIt) {
  const struct {
    const char* FIn;
    const char* FOut;
  } cases[] = {
      {"R&amp;D 中心", "R&D 中心"},
      {"C++&amp;Qt开发工程师&lt;急聘&gt;", "C++&Qt开发工程师<急聘>"},
      {"&#26032;&#x65B0;&#X65b0;", "新新新"},
      {"  销售\t\r\n 助理 \n", "销售 助理"},
      {"销售&nbsp;&nbsp;助理", "销售 助理"},
      {"销售\u3000\u3000助理\u3000", "销售 助理"},
      {"ＪＡＶＡ工程师（急）", "JAVA工程师(急)"},
      {"Ｃ＋＋ ＆amp;", "C++ &amp;"},  // a folded & starts no entity
      {"A&unknown;B &amp B &#;", "A&unknown;B &amp B &#;"},
      {"&#0;&#xD800;&#1114112;", "&#0;&#xD800;&#1114112;"},
      {"12\x01"
       "14",
       "12\x01"
       "14"},
      {"", ""},
      {" \t ", ""},
  };
  // Several things stay literal: unknown names, a missing semicolon, an empty number, zero, a
  // surrogate and values past U+10FFFF. A control byte such as 0x01 is not white space, so it is
  // kept as well.
  for (const auto& c : cases) {
    EXPECT_EQ(NormalisedText(c.FIn), c.FOut) << c.FIn;
  }
}

// Company, title and date are normalised as above, while site and URL are kept byte for byte. So
// "&amp;" in a URL survives, and a job's identity stays exactly as the page gave it.
TEST(JobTextTest, CardValuesAreNormalisedButUrlAndSiteAreNot) {
  TCard card{7,
             std::string("58同城"),
             "http://a.test/j?x=1&amp;y=2",
             std::string("上海\tA&amp;B公司\n"),
             std::string("Ｊａｖａ 工程师"),
             std::string(" 12-15 ")};
  const TJobValues job = JobValuesOf(card);
  EXPECT_EQ(job.FSite, "58同城");
  EXPECT_EQ(job.FUrl, "http://a.test/j?x=1&amp;y=2");
  EXPECT_EQ(job.FCompany, "上海 A&B公司");
  EXPECT_EQ(job.FTitle, "Java 工程师");
  EXPECT_EQ(job.FDate, "12-15");
}

// Cards of one search in number order: site, company, title (UTF-8), and the
// same_as each must get.
struct TSameCase {
  const char* FName;
  std::vector<std::vector<std::string>> FCards;
  // 0 for a card that copies no earlier card, else the number of the earlier card it copies. Card
  // numbers start at 1.
  std::vector<std::int32_t> FSameAs;
};

// TSameJobs sees cards in order. Each card gets the number of the earliest earlier card from
// another site with equal normalised company and title, and an empty company never matches. Last
// case: cards 1 and 2 give 0, cards 3 and 4 give 1, and card 5 gives 3.
TEST(SameJobTest, LaterCardOfAnotherSiteWithTheSameCompanyAndTitle) {
  const TSameCase cases[] = {
      {"exact", {{"58同城", "甲公司", "销售"}, {"赶集网", "甲公司", "销售"}}, {0, 1}},
      {"same site is two jobs",
       {{"58同城", "甲公司", "销售"}, {"58同城", "甲公司", "销售"}},
       {0, 0}},
      {"entities", {{"58同城", "A&amp;B公司", "C++"}, {"赶集网", "A&B公司", "C++"}}, {0, 1}},
      {"white space",
       {{"前程无忧", "甲 公司", "销售\t助理"}, {"中华英才", " 甲  公司\n", "销售 助理"}},
       {0, 1}},
      {"full-width", {{"58同城", "ＡＢＣ公司", "Ｊａｖａ"}, {"赶集网", "ABC公司", "Java"}}, {0, 1}},
      {"other title", {{"58同城", "甲公司", "销售"}, {"赶集网", "甲公司", "销售经理"}}, {0, 0}},
      {"other company", {{"58同城", "甲公司", "销售"}, {"赶集网", "乙公司", "销售"}}, {0, 0}},
      {"no company matches nothing", {{"58同城", "", "销售"}, {"赶集网", "", "销售"}}, {0, 0}},
      {"the earliest card of another site",
       {{"58同城", "甲公司", "销售"},
        {"58同城", "甲公司", "销售"},
        {"赶集网", "甲公司", "销售"},
        {"赶集网", "甲公司", "销售"},
        {"58同城", "甲公司", "销售"}},
       {0, 0, 1, 1, 3}},
  };
  for (const TSameCase& c : cases) {
    TSameJobs same;
    std::vector<std::int32_t> got;
    // Numbers are i + 1, so the expected values name cards by their place in the list, counting
    // from 1.
    for (std::size_t i = 0; i < c.FCards.size(); ++i) {
      const TCard card{
          static_cast<std::int32_t>(i + 1),    std::string(c.FCards[i][0].c_str()), "http://x/",
          std::string(c.FCards[i][1].c_str()), std::string(c.FCards[i][2].c_str()), ""};
      got.push_back(same.SameAs(JobValuesOf(card), card.FNo));
    }
    EXPECT_EQ(got, c.FSameAs) << c.FName;
  }
}

// Every job is on 58同城 at 甲公司. They differ by URL and, where given, by title.
TJobValues Job(const std::string& url, const std::string& title = "Java工程师") {
  return TJobValues{"58同城", url, title, "甲公司", "12-15"};
}

// Keeps only each mark's new flag, in page order, so a whole page compares in one line.
std::vector<bool> NewFlags(const std::vector<TJobMark>& marks) {
  std::vector<bool> flags;
  for (const TJobMark& mark : marks) flags.push_back(mark.FNew);
  return flags;
}

// RememberPage marks a job new unless some earlier search showed it through MarkShown. Sightings
// in the same search, or in a search that never showed its cards, do not count.
TEST(JobsStoreTest, JobIsNewUntilASearchHasShownIt) {
  TTempDir dir;
  TJobsStore store(dir.Path() + "/jobs.sqlite");
  const std::int64_t first = store.BeginSearch({"2026-12-01T09:00:00", "北京", "java", "58同城 1"});
  EXPECT_EQ(
      NewFlags(store.RememberPage(first, {Job("http://a/1"), Job("http://a/2")}, "2026-12-01")),
      (std::vector<bool>{true, true}));
  store.MarkShown(first, "2026-12-01");
  // The same job twice in one search is new both times: no earlier search showed it.
  EXPECT_EQ(NewFlags(store.RememberPage(first, {Job("http://a/2")}, "2026-12-01")),
            (std::vector<bool>{true}));
  // The counts and texts given here are what LastSearches reports for this search further down.
  store.EndSearch(first, TSearchEnding{TSearchEnd::Finished, 3, 2, "58同城: read", ""});

  const std::int64_t second =
      store.BeginSearch({"2026-12-02T09:00:00", "北京", "java", "58同城 1"});
  // Identity is site and URL: a new title is the same job, another site's URL
  // is not, but the same company and title on another site is the job shown.
  const std::vector<TJobMark> marks =
      store.RememberPage(second,
                         {Job("http://a/1", "Java高级工程师"), Job("http://a/3"),
                          TJobValues{"赶集网", "http://a/2", "Java工程师", "甲公司", "12-15"}},
                         "2026-12-02");
  EXPECT_EQ(NewFlags(marks), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(marks[0].FFirstSeen, "2026-12-01");
  EXPECT_EQ(marks[1].FFirstSeen, "2026-12-02");
  // The 赶集网 job takes its first-seen date, 2026-12-01, from the shown 58同城 job whose company and
  // title it shares.
  EXPECT_EQ(marks[2].FFirstSeen, "2026-12-01");
  // Found but never shown (the second search showed nothing): still new.
  store.EndSearch(second, TSearchEnding{TSearchEnd::Stopped, 3, 1, "58同城: read", "赶集网"});
  const std::int64_t third = store.BeginSearch({"2026-12-03T09:00:00", "北京", "java", ""});
  EXPECT_EQ(NewFlags(store.RememberPage(third, {Job("http://a/3")}, "2026-12-03")),
            (std::vector<bool>{true}));
  // The four jobs are 58同城's a/1, a/2 and a/3, and 赶集网's a/2. The new title updated a/1 instead of
  // adding a row.
  EXPECT_EQ(store.JobCount(), 4);

  // Searches come newest first. The third search was never ended, so it reads "interrupted", and
  // TSearchEnd::Stopped reads as "stopped by a newer search".
  const std::vector<TSearchSummary> searches = store.LastSearches(10);
  ASSERT_EQ(searches.size(), 3u);
  EXPECT_EQ(searches[0].FEnded, "interrupted");
  EXPECT_EQ(searches[1].FStarted, "2026-12-02T09:00:00");
  EXPECT_EQ(searches[1].FNewJobs, 1);
  EXPECT_EQ(searches[1].FNotRead, "赶集网");
  EXPECT_EQ(searches[1].FEnded, "stopped by a newer search");
  EXPECT_EQ(searches[1].FSites, "58同城 1");
  EXPECT_EQ(searches[2].FCards, 3);
  EXPECT_EQ(searches[2].FEnded, "finished");
}

TEST(SiftSettingsTest, KeptAcrossOpeningsAndAnOlderStoreGainsThem) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  {
    TJobsStore store(path);
    const std::int64_t search =
        store.BeginSearch({"2026-12-01T09:00:00", "北京", "java", "58同城 1"});
    store.RememberPage(search, {Job("http://a/1")}, "2026-12-01");
  }
  // The store as the version before the block list (the last step) wrote it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Dropping the two tables and lowering user_version by one makes the file look like the schema
  // before block words. Opening it again must add them back and keep the job.
  const std::string older =
      "DROP TABLE block_words; DROP TABLE sift_switches; PRAGMA user_version = " +
      std::to_string(TJobsStore::SchemaVersion() - 1);
  ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  TJobsStore store(path);
  EXPECT_EQ(store.JobCount(), 1);
  EXPECT_TRUE(BlockWords(store).empty());
  // " 外包 " is trimmed on the way in, so the later "外包" is a duplicate and is refused, as is a word
  // made only of white space.
  EXPECT_TRUE(AddBlockWord(store, " 外包 "));
  EXPECT_TRUE(AddBlockWord(store, "ＪＡＶＡ"));
  EXPECT_TRUE(AddBlockWord(store, "培训"));
  EXPECT_FALSE(AddBlockWord(store, "外包"));
  EXPECT_FALSE(AddBlockWord(store, " \t"));
  EXPECT_TRUE(RemoveBlockWord(store, "ＪＡＶＡ"));
  EXPECT_FALSE(RemoveBlockWord(store, "ＪＡＶＡ"));
  // Words are listed in the order they were added.
  EXPECT_EQ(BlockWords(store), (std::vector<std::string>{"外包", "培训"}));
  // SetBlockWords replaces the whole list. It drops the empty word and the second 销售 and keeps the
  // rest in first-seen order.
  SetBlockWords(store, {"销售", "", "代理", "销售"});
  // In a store that never kept any switches, all four read as false.
  EXPECT_FALSE(SiftSwitches(store).FNewOnly || SiftSwitches(store).FOncePerJob ||
               SiftSwitches(store).FByDate || SiftSwitches(store).FHideSetAside);
  // Both the list and the switches are read back through a second opening of the same file, so
  // both are kept in the store file.
  KeepSiftSwitches(store, TSiftSwitches{true, false, true, true});
  TJobsStore reopened(path);
  EXPECT_EQ(BlockWords(reopened), (std::vector<std::string>{"销售", "代理"}));
  const TSiftSwitches switches = SiftSwitches(reopened);
  EXPECT_TRUE(switches.FNewOnly && !switches.FOncePerJob && switches.FByDate &&
              switches.FHideSetAside);
}

// Returns how many sightings the store at path keeps for search.
std::int64_t Sightings(const std::string& path, std::int64_t search) {
  // The file is opened read-only, and the result stays -1 if any step fails, so a failure can
  // never pass as a count of zero. Finalize and close run on every path and take the nulls left by
  // a failed step.
  sqlite3* db = nullptr;
  std::int64_t count = -1;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT count(*) FROM sightings WHERE search = ?", -1, &query,
                         nullptr) == SQLITE_OK &&
      sqlite3_bind_int64(query, 1, search) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
    count = sqlite3_column_int64(query, 0);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return count;
}

TEST(JobsStoreTest, PageOfManyStatementsMarksEveryJobAsItStood) {
  // More jobs than one statement takes, seen and new ones mixed, with the
  // same job twice in a row and far apart, and URLs on two sites.
  constexpr int kJobs = 2000;
  const auto url = [](int i) { return "http://a/" + std::to_string(i); };
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  TJobsStore store(path);
  const std::int64_t first = store.BeginSearch({"2026-12-01T09:00:00", "北京", "java", ""});
  std::vector<TJobValues> earlier;
  // The first search shows every third URL from 0 to 1998, which is 667 jobs.
  for (int i = 0; i < kJobs; i += 3) earlier.push_back(Job(url(i)));
  store.RememberPage(first, earlier, "2026-12-01");
  store.MarkShown(first, "2026-12-01");

  const std::int64_t second = store.BeginSearch({"2026-12-02T09:00:00", "北京", "java", ""});
  std::vector<TJobValues> page;
  // URLs run downward with a new title. Each multiple of 500 is repeated at once, and each
  // multiple of 700 (0, 700, 1400) also appears on 赶集网. a/3 and a/7 come again at the end, far
  // from their first place, so the page has 2009 entries.
  for (int i = kJobs - 1; i >= 0; --i) {
    page.push_back(Job(url(i), "Java高级工程师"));
    if (i % 500 == 0) page.push_back(page.back());
    if (i % 700 == 0) page.push_back(TJobValues{"赶集网", url(i), "Java工程师", "甲公司", "12-15"});
  }
  page.push_back(Job(url(3)));
  page.push_back(Job(url(7)));
  const std::vector<TJobMark> marks = store.RememberPage(second, page, "2026-12-02");
  ASSERT_EQ(marks.size(), page.size());
  std::size_t wrong = 0;
  for (std::size_t at = 0; at < page.size(); ++at) {
    // 赶集网's jobs have the company and title of 58同城's shown http://a/3.
    const bool seen = page[at].FSite == "赶集网" || std::stoi(page[at].FUrl.substr(9)) % 3 == 0;
    // Only the new flag and the first-seen date are compared. The third field is given 0 and is
    // not checked.
    const TJobMark expected{!seen, seen ? "2026-12-01" : "2026-12-02", 0};
    if (marks[at].FNew != expected.FNew || marks[at].FFirstSeen != expected.FFirstSeen) {
      if (++wrong <= 5) ADD_FAILURE() << page[at].FSite << " " << page[at].FUrl;
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Every 58同城 job once, and the three of 赶集网.
  EXPECT_EQ(store.JobCount(), kJobs + 3);
  // Sightings are also 2003: a job that appears twice in one search is one sighting.
  EXPECT_EQ(Sightings(path, second), kJobs + 3);
}

// With umask 0, new files and folders would get whatever mode they are created with. The 0700 and
// 0600 checks below show those modes are chosen by the store's opening. The old umask is put back
// at once.
TEST(JobsStoreTest, FolderAndFileArePrivateWhateverTheUmask) {
  TTempDir dir;
  const mode_t old = ::umask(0);
  // Opening makes the missing folders on the way (share, then Korvanta) and puts jobs.sqlite in
  // the last one.
  TStoreOpening opening = OpenJobsStore(dir.Path() + "/share/Korvanta");
  ::umask(old);
  ASSERT_TRUE(opening.FStore) << opening.FProblem;
  struct stat folder {};
  struct stat file {};
  ASSERT_EQ(::stat((dir.Path() + "/share/Korvanta").c_str(), &folder), 0);
  ASSERT_EQ(::stat(opening.FPath.c_str(), &file), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(opening.FPath, dir.Path() + "/share/Korvanta/jobs.sqlite");
}

// DataFolder uses XDG_DATA_HOME only when it is set, non-empty and absolute, otherwise HOME
// followed by .local/share. In both cases it appends Korvanta.
TEST(JobsStoreTest, DataFolderFollowsXdgDataHomeElseHome) {
  const std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    const char* FXdg;  // null: unset
    const char* FHome;
    const char* FFolder;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/Korvanta"},
      {nullptr, "/home/u", "/home/u/.local/share/Korvanta"},
      {"relative/data", "/home/u", "/home/u/.local/share/Korvanta"},
      {"", "/home/u", "/home/u/.local/share/Korvanta"},
  };
  for (const auto& c : cases) {
    if (c.FXdg) {
      ::setenv("XDG_DATA_HOME", c.FXdg, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    ::setenv("HOME", c.FHome, 1);
    EXPECT_EQ(DataFolder(), c.FFolder) << (c.FXdg ? c.FXdg : "(unset)");
  }
  ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  ::setenv("HOME", oldHome.c_str(), 1);
}

// Returns the names in folder that start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  // rfind(prefix, 0) == 0 tests for a prefix. Names come in whatever order the directory iterator
  // gives, so callers compare counts or each name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Makes a store file of schema version 99, as a newer program would.
void MakeNewerStore(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE jobs2 (x); PRAGMA user_version = 99", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Only a corrupt file is moved to jobs.sqlite.broken-<stamp> and replaced by a fresh store. A
// newer version, or a path that cannot be opened, is left byte for byte and gives no store.
TEST(JobsStoreTest, OnlyACorruptStoreIsMovedAsideAtOpening) {
  const struct {
    const char* FName;
    void (*FMake)(const std::string& path);
    bool FMoved;           // moved aside and a fresh store made; else left as it is and left out
    const char* FProblem;  // in what the opening says
  } cases[] = {
      {"corrupt",
       [](const std::string& path) {
         // 8192 bytes of 'x' carry no SQLite header, so SQLite's "not a database" error is
         // expected in the problem text.
         WriteFileBytes(path, std::string(8192, 'x') + "not a database");
       },
       true, "not a database"},
      {"newer version", MakeNewerStore, false, "newer version"},
      // File modes do not stop root, who runs the tests on CI: a folder in
      // the file's place cannot be opened by anyone.
      {"cannot open",
       [](const std::string& path) {
         std::filesystem::create_directory(path);
         WriteFileBytes(path + "/inside", "kept");
       },
       false, "unable to open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TTempDir dir;
    const std::string path = dir.Path() + "/jobs.sqlite";
    c.FMake(path);
    // The bytes are read before opening, so afterwards either the untouched file or the moved copy
    // can be compared with them.
    const std::string before = ReadFileBytes(path);
    TStoreOpening opening = OpenJobsStore(dir.Path());
    EXPECT_NE(opening.FProblem.find(c.FProblem), std::string::npos) << opening.FProblem;
    if (!c.FMoved) {
      EXPECT_FALSE(opening.FStore);
      EXPECT_EQ(opening.FMovedTo, "");
      EXPECT_EQ(ReadFileBytes(path), before);
      EXPECT_TRUE(FilesStartingWith(dir.Path(), "jobs.sqlite.broken-").empty());
      continue;
    }
    ASSERT_TRUE(opening.FStore) << opening.FProblem;
    EXPECT_EQ(opening.FMovedTo.rfind(path + ".broken-", 0), 0u) << opening.FMovedTo;
    // Moved, never deleted: the old bytes are all there.
    EXPECT_EQ(ReadFileBytes(opening.FMovedTo), before);
    // The fresh store works and the next opening has nothing to say.
    const std::int64_t search = opening.FStore->BeginSearch({"2026-12-01T09:00:00", "", "", ""});
    EXPECT_TRUE(opening.FStore->RememberPage(search, {Job("http://a/1")}, "2026-12-01")[0].FNew);
    opening.FStore.reset();
    TStoreOpening again = OpenJobsStore(dir.Path());
    EXPECT_TRUE(again.FStore);
    EXPECT_EQ(again.FProblem, "");
    // The second opening finds a good store, so it moves nothing and the one broken file stays the
    // only one.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "jobs.sqlite.broken-").size(), 1u);
  }
}

// A symbolic link at the store's path is refused, and nothing is made,
// changed or moved through it; a folder that was there keeps its mode.
TEST(JobsStoreTest, NoSymlinkIsFollowedAndAFolderKeepsItsMode) {
  const struct {
    const char* FName;
    const char* FTarget;  // the link's target in the folder, "" for no link
    const char* FBytes;   // the target's bytes; null: no target
    mode_t FFolderMode;   // given to the folder before opening
    bool FOpened;         // a store is opened (read-only with a folder not writable)
  } cases[] = {
      {"link to nothing", "elsewhere.sqlite", nullptr, 0700, false},
      {"link to an empty file", "empty.sqlite", "", 0700, false},
      {"link to a text file", "notes.txt", "my notes\n", 0700, false},
      {"folder made 0755", "", nullptr, 0755, true},
      {"folder made 0500", "", nullptr, 0500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TTempDir dir;
    const std::string folder = dir.Path() + "/Korvanta";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/jobs.sqlite";
    const std::string target = dir.Path() + "/" + c.FTarget;
    if (c.FBytes != nullptr) {
      ASSERT_TRUE(WriteFileBytes(target, c.FBytes));
      // The target is set to 0644 so a later check can show that the opening changed no mode
      // through the link.
      ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    }
    if (*c.FTarget != '\0') {
      ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.FFolderMode), 0);
    TStoreOpening opening = OpenJobsStore(folder);
    EXPECT_EQ(static_cast<bool>(opening.FStore), c.FOpened) << opening.FProblem;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // A folder that already existed keeps its mode, so 0755 is not tightened.
    EXPECT_EQ(info.st_mode & 0777, c.FFolderMode);
    EXPECT_TRUE(FilesStartingWith(folder, "jobs.sqlite.broken-").empty());
    if (*c.FTarget == '\0') {
      if (!c.FOpened) {
        // In a 0500 folder no store file can be made. The opening fails with the system's
        // "Permission denied" and leaves no file starting with "jobs".
        EXPECT_NE(opening.FProblem.find("Permission denied"), std::string::npos)
            << opening.FProblem;
        EXPECT_TRUE(FilesStartingWith(folder, "jobs").empty()) << "a file was made";
      }
      ::chmod(folder.c_str(), 0700);
      continue;
    }
    EXPECT_NE(opening.FProblem.find("symbolic link"), std::string::npos) << opening.FProblem;
    EXPECT_TRUE(IsSymlink(path)) << "the link was moved";
    // A link to nothing must stay dangling, because creating its target would mean the store was
    // opened through the link.
    EXPECT_EQ(std::filesystem::exists(target), c.FBytes != nullptr) << "made through the link";
    if (c.FBytes != nullptr) {
      EXPECT_EQ(ReadFileBytes(target), c.FBytes);
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0644u);
    }
    // No -wal file appears beside the target, so no database was opened on it through the link.
    EXPECT_FALSE(std::filesystem::exists(target + "-wal"));
    // A command that only reads refuses it too.
    EXPECT_THROW(TJobsStore::OpenForReading(path), TStoreError);
  }
}

// A damaged store is moved only while it is still at its path, and never
// over another file: one moved already leaves the fresh store in its place
// as it is, and a name in use is passed over.
TEST(JobsStoreTest, DamagedStoreIsMovedOnceAndNeverOverAnotherFile) {
  const struct {
    const char* FName;
    bool FMovedBefore;  // another program moved it and made a fresh store
  } cases[] = {
      {"still there", false},
      {"moved already", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TTempDir dir;
    const std::string path = dir.Path() + "/jobs.sqlite";
    const std::string damaged(8192, 'x');
    ASSERT_TRUE(WriteFileBytes(path, damaged));
    // The file's id is taken before any rename. In the moved-already case the fresh store at path
    // therefore has another id, and ReplaceDamagedStore leaves it alone.
    const TFileId found = *FileIdAt(path);
    // The names a move in this second or the next would take hold other files.
    std::vector<std::string> taken;
    // Names for this second and the next are both filled, so a move that crosses a second boundary
    // still meets a name in use.
    for (const std::time_t second : {std::time(nullptr), std::time(nullptr) + 1}) {
      std::tm local{};
      localtime_r(&second, &local);
      char stamp[32];
      // The stamp is local time as YYYYmmdd-HHMMSS, the form used in the names a move takes.
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
      taken.push_back(path + ".broken-" + stamp);
      ASSERT_TRUE(WriteFileBytes(taken.back(), "an earlier damaged store"));
    }
    if (c.FMovedBefore) {
      // The damaged file is renamed away, and a fresh store with one search is made at path.
      ASSERT_EQ(::rename(path.c_str(), (dir.Path() + "/elsewhere").c_str()), 0);
      TJobsStore fresh(path);
      fresh.BeginSearch({"2026-12-01T09:00:00", "", "", ""});
    }
    TStoreOpening opening = ReplaceDamagedStore(path, "it is damaged", found);
    ASSERT_TRUE(opening.FStore) << opening.FProblem;
    for (const std::string& name : taken)
      EXPECT_EQ(ReadFileBytes(name), "an earlier damaged store");
    if (c.FMovedBefore) {
      // Here nothing is moved and no problem is reported. The fresh store with its one search is
      // opened as it is, and the only broken- files are the two made above.
      EXPECT_EQ(opening.FMovedTo, "");
      EXPECT_EQ(opening.FProblem, "") << "the one who moved it told";
      EXPECT_EQ(opening.FStore->LastSearches(10).size(), 1u);
      EXPECT_EQ(FilesStartingWith(dir.Path(), "jobs.sqlite.broken-").size(), taken.size());
    } else {
      // The damaged file went to a name not among the taken ones, and its bytes are intact. The
      // store opened in its place is fresh and holds no searches.
      EXPECT_EQ(std::count(taken.begin(), taken.end(), opening.FMovedTo), 0);
      EXPECT_EQ(ReadFileBytes(opening.FMovedTo), damaged);
      EXPECT_EQ(opening.FStore->LastSearches(10).size(), 0u);
    }
  }
}

// Copies what the WAL holds into the store at path, then overwrites every
// page of it after the first two (the header and the schema) with garbage,
// as a failing disk would.
void DamagePages(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // A TRUNCATE checkpoint copies the WAL into the main file and empties the WAL. Overwriting the
  // main file then reaches all the data.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string bytes = ReadFileBytes(path);
  // The file must be longer than three 4096-byte pages, so that something past the first two gets
  // overwritten.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Every byte from offset 8192 on gets the low byte of at * 7, a pattern that no valid page
  // holds.
  for (std::size_t at = 2 * 4096; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7);
  ASSERT_TRUE(WriteFileBytes(path, bytes));
}

TEST(JobsStoreTest, CorruptionFoundDuringASearchMovesTheStoreAsideOnce) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  {
    TJobsStore store(path);
    const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "", "", ""});
    std::vector<TJobValues> page;
    // 2000 jobs make the file span many pages past the first two, so the damage hits table data.
    for (int i = 0; i < 2000; ++i) page.push_back(Job("http://a/" + std::to_string(i)));
    store.RememberPage(search, page, "2026-12-01");
  }
  std::vector<TStoreOpening> told;
  // The writer reports each opening through this callback. The copy keeps path, moved-to name and
  // problem, but not the store pointer.
  TJobsWriter writer(
      dir.Path(),
      [&told](const TStoreOpening& opening) {
        told.push_back(TStoreOpening{nullptr, opening.FPath, opening.FMovedTo, opening.FProblem});
      },
      200);
  // Drain lets the writer's first opening run: one report, with no problem.
  writer.Drain();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].FProblem, "");
  DamagePages(path);
  const std::string damaged = ReadFileBytes(path);
  std::vector<std::string> rounds;
  // Each round posts one search and drains. The first round reads damaged pages and gets a
  // TStoreError marked Damaged, and the writer then reports a second opening that moved the file
  // aside. The second round works on a fresh store.
  for (int round = 0; round < 2; ++round) {
    writer.Post([&rounds](TJobsStore* store) {
      try {
        const std::int64_t search = store->BeginSearch({"2026-12-02T09:00:00", "", "", ""});
        std::vector<TJobValues> page;
        for (int i = 0; i < 2000; i += 7) page.push_back(Job("http://a/" + std::to_string(i)));
        store->RememberPage(search, page, "2026-12-02");
        rounds.push_back("remembered");
      } catch (const TStoreError& failure) {
        rounds.push_back(failure.Damaged() ? "damaged" : "passing");
      }
    });
    writer.Drain();
  }
  // The first search meets the damage; the second has a fresh store.
  EXPECT_EQ(rounds, (std::vector<std::string>{"damaged", "remembered"}));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told[1].FMovedTo.empty());
  const std::string moved = ReadFileBytes(told[1].FMovedTo);
  std::size_t differs = 0;
  // differs ends at the first byte where the two files part. It is printed only if they differ.
  while (differs < std::min(moved.size(), damaged.size()) && moved[differs] == damaged[differs]) {
    ++differs;
  }
  EXPECT_TRUE(moved == damaged) << "the damaged file was changed from byte " << differs << " ("
                                << damaged.size() << " -> " << moved.size() << " bytes)";
  // Moved once, with its WAL files beside it.
  for (const std::string& name : FilesStartingWith(dir.Path(), "jobs.sqlite.broken-")) {
    // Every broken- file must start with the moved file's name, so the only files moved are that
    // one and those that share its name as a prefix.
    EXPECT_EQ(name.rfind(told[1].FMovedTo.substr(dir.Path().size() + 1), 0), 0u) << name;
  }
  TJobsStore fresh(path);
  // The fresh store holds only the second round's search.
  EXPECT_EQ(fresh.LastSearches(10).size(), 1u);
}

TEST(JobsStoreTest, JobsOfAnOlderStoreCountAsShown) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The first schema, as the first program with a store wrote it.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE searches (id INTEGER PRIMARY KEY, started TEXT NOT NULL,"
                         " city TEXT NOT NULL, keyword TEXT NOT NULL, sites TEXT NOT NULL,"
                         " outcomes TEXT NOT NULL DEFAULT '', not_read TEXT NOT NULL DEFAULT '',"
                         " cards INTEGER NOT NULL DEFAULT 0, new_cards INTEGER NOT NULL DEFAULT 0);"
                         "CREATE TABLE jobs (id INTEGER PRIMARY KEY, site TEXT NOT NULL,"
                         " url TEXT NOT NULL, title TEXT NOT NULL, company TEXT NOT NULL,"
                         " date TEXT NOT NULL, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL,"
                         " first_search INTEGER NOT NULL, last_search INTEGER NOT NULL,"
                         " UNIQUE (site, url));"
                         "CREATE TABLE sightings (search INTEGER NOT NULL, job INTEGER NOT NULL,"
                         " PRIMARY KEY (search, job)) WITHOUT ROWID;"
                         "INSERT INTO searches VALUES (1, '2026-11-30T09:00:00', '北京', 'java',"
                         " '58同城 1', '58同城: read', '', 2, 2);"
                         "INSERT INTO searches VALUES (2, '2026-11-30T10:00:00', '北京', 'java',"
                         " '58同城 1', '', '', 0, 0);"
                         "INSERT INTO jobs VALUES (1, '58同城', 'http://a/1', 'Java工程师',"
                         " '甲公司', '12-15', '2026-11-30', '2026-11-30', 1, 1);"
                         "INSERT INTO sightings VALUES (1, 1);"
                         "PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    // Read as it is, the older store lists its searches.
    const std::unique_ptr<TJobsStore> reading = TJobsStore::OpenForReading(path);
    const std::vector<TSearchSummary> searches = reading->LastSearches(10);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].FEnded, "interrupted");
    EXPECT_EQ(searches[1].FEnded, "finished");
  }
  TJobsStore store(path);
  const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "北京", "java", ""});
  // Opening for writing updates the file. a/1 counts as shown with its old first-seen date, and
  // 赶集网's b/1 shares its company and title, so it is not new either.
  const std::vector<TJobMark> marks = store.RememberPage(
      search, {Job("http://a/1"), TJobValues{"赶集网", "http://b/1", "Java工程师", "甲公司", ""}},
      "2026-12-01");
  EXPECT_EQ(NewFlags(marks), (std::vector<bool>{false, false}));
  EXPECT_EQ(marks[0].FFirstSeen, "2026-11-30");
  const std::vector<TSearchSummary> searches = store.LastSearches(10);
  // searches[2] is the old first search. Its FNewJobs of 2 comes from the old new_cards column.
  ASSERT_EQ(searches.size(), 3u);
  EXPECT_EQ(searches[1].FEnded, "interrupted");
  EXPECT_EQ(searches[2].FEnded, "finished");
  EXPECT_EQ(searches[2].FNewJobs, 2);
}

TEST(JobsStoreTest, LockedStoreFailsAfterTheBusyTimeoutAndIsNotMoved) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  { TJobsStore made(path); }
  // The second argument is the busy timeout named in the test's title. It is kept small so the
  // locked write fails quickly.
  TJobsStore store(path, 200);
  const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "", "", ""});
  {
    // TStoreLock holds a lock on the file from outside this store. RememberPage must then throw an
    // error that is not Damaged and whose text says "locked".
    TStoreLock lock(path);
    ASSERT_TRUE(lock.Held());
    try {
      store.RememberPage(search, {Job("http://a/1")}, "2026-12-01");
      ADD_FAILURE() << "a locked store took the page";
    } catch (const TStoreError& failure) {
      EXPECT_FALSE(failure.Damaged());
      EXPECT_NE(std::string(failure.what()).find("locked"), std::string::npos) << failure.what();
    }
    // Opening while it is locked leaves the file where it is.
    TStoreOpening opening = OpenJobsStore(dir.Path(), 200);
    EXPECT_EQ(opening.FMovedTo, "");
  }
  // Once the lock has gone, the page that failed was never half kept.
  EXPECT_TRUE(store.RememberPage(search, {Job("http://a/1")}, "2026-12-01")[0].FNew);
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "jobs.sqlite.broken-").empty());
}

TEST(JobsStoreTest, FullDiskFailsThePageWithoutDamagingTheStore) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  TJobsStore store(path, 200);
  const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "", "", ""});
  store.RememberPage(search, {Job("http://a/1")}, "2026-12-01");
  std::vector<TJobValues> page;
  for (int i = 2; i < 200; ++i) page.push_back(Job("http://a/" + std::to_string(i)));
  {
    // No file may grow any more: the disk is full.
    const auto size = [](const std::string& file) {
      std::error_code error;
      const auto bytes = std::filesystem::file_size(file, error);
      return error ? 0 : bytes;
    };
    // TFileSizeLimit stops every file from growing past the larger of the store's and the WAL's
    // sizes. A missing file counts as 0.
    TFileSizeLimit full(std::max(size(path), size(path + "-wal")));
    try {
      // 198 new jobs need more room, so the write fails. The error must not be Damaged, because
      // the corruption test shows a Damaged error leads to the store being moved aside.
      store.RememberPage(search, page, "2026-12-01");
      ADD_FAILURE() << "a full disk took the page";
    } catch (const TStoreError& failure) {
      EXPECT_FALSE(failure.Damaged()) << failure.what();
    }
  }
  // The count stays at 1: the failed page added no jobs.
  EXPECT_EQ(store.JobCount(), 1);
  EXPECT_TRUE(store.RememberPage(search, {Job("http://a/2")}, "2026-12-01")[0].FNew);
  TStoreOpening again = OpenJobsStore(dir.Path());
  // Opening again afterwards moves nothing aside.
  EXPECT_EQ(again.FMovedTo, "");
}

// A search remembered through the writer thread, as the hosts do it.
struct TRemembered {
  // The three fields collect what the search's callbacks hand back: the marks of every page, each
  // failure reason, and the final tally.
  std::vector<TCardMark> FMarks;
  std::vector<std::string> FFailures;
  TSearchTally FTally;
};

// Runs one search over the pages in order and ends it. The TRememberedSearch is destroyed at the
// block's end, then the writer is drained, so all callbacks have run before the result is
// returned. A null writer skips the drain.
TRemembered Remember(TJobsWriter* writer, const std::vector<std::vector<TCard>>& pages,
                     TShowing showing = TShowing::AsHandedOver) {
  TRemembered result;
  TSearchRequest request;
  request.FCity = std::string("北京");
  request.FPages[SiteNo("58")] = 2;
  {
    TRememberedSearch search(
        writer, request,
        [&result](const std::string& reason) { result.FFailures.push_back(reason); }, showing);
    for (const auto& page : pages) {
      search.Page(page, [&result](const std::vector<TCardMark>& marks) {
        result.FMarks.insert(result.FMarks.end(), marks.begin(), marks.end());
      });
    }
    search.End({}, [&result](const TSearchTally& tally) { result.FTally = tally; });
  }
  if (writer != nullptr) writer->Drain();
  return result;
}

// Cards are numbered from `from` upward, and all are 58同城, 甲公司, 销售, so they differ only by URL.
std::vector<TCard> Cards(std::int32_t from, const std::vector<std::string>& urls) {
  std::vector<TCard> cards;
  for (const std::string& url : urls) {
    cards.push_back(TCard{from++, std::string("58同城"), url, std::string("甲公司"),
                          std::string("销售"), "12-15"});
  }
  return cards;
}

TEST(RememberedSearchTest, MarksComeBackPerPageAndTheTallyCountsNewJobsOnce) {
  TTempDir dir;
  TJobsWriter writer(
      dir.Path(), [](const TStoreOpening& opening) { EXPECT_EQ(opening.FProblem, ""); }, 200);
  // A search nobody is shown (run in the background) uses up nothing.
  const TRemembered unseen = Remember(&writer, {Cards(1, {"http://a/1"})}, TShowing::WhenTold);
  // The background search still counts a/1 as one new job. Because it is never shown, a/1 is new
  // again in the first search below.
  EXPECT_EQ(unseen.FTally.FNewJobs, 1);
  // a/1 appears twice on one page, giving 3 cards but 2 jobs, both new, because a repeated job
  // counts once. The empty second page adds no marks.
  const TRemembered first =
      Remember(&writer, {Cards(1, {"http://a/1", "http://a/2", "http://a/1"}), {}});
  EXPECT_EQ(first.FFailures, std::vector<std::string>());
  ASSERT_EQ(first.FMarks.size(), 3u);
  EXPECT_TRUE(first.FMarks[0].FMark.FNew);
  EXPECT_EQ(first.FTally.FCards, 3);
  EXPECT_EQ(first.FTally.FJobs, 2);
  EXPECT_EQ(first.FTally.FNewJobs, 2);
  // Marks from both pages are joined in order, and FNo is the card's own number. a/1 and a/2 were
  // shown by the first search, so only a/3 is new.
  const TRemembered second =
      Remember(&writer, {Cards(1, {"http://a/1"}), Cards(2, {"http://a/3", "http://a/2"})});
  ASSERT_EQ(second.FMarks.size(), 3u);
  EXPECT_EQ(second.FMarks[1].FNo, 2);
  EXPECT_FALSE(second.FMarks[0].FMark.FNew);
  EXPECT_TRUE(second.FMarks[1].FMark.FNew);
  EXPECT_FALSE(second.FMarks[2].FMark.FNew);
  EXPECT_TRUE(second.FTally.FRemembered);
  EXPECT_EQ(second.FTally.FCards, 3);
  EXPECT_EQ(second.FTally.FNewJobs, 1);
}

TEST(RememberedSearchTest, LockedStoreLeavesTheSearchUnmarkedAndIsToldOnce) {
  TTempDir dir;
  { TJobsStore made(dir.Path() + "/jobs.sqlite"); }
  TJobsWriter writer(dir.Path(), nullptr, 200);
  // Draining first lets the writer open the store before the lock is taken.
  writer.Drain();
  TStoreLock lock(dir.Path() + "/jobs.sqlite");
  ASSERT_TRUE(lock.Held());
  const TRemembered locked =
      Remember(&writer, {Cards(1, {"http://a/1"}), Cards(2, {"http://a/2"})});
  // While the store is locked, no marks come back. The failure is told once for the whole search
  // rather than once per page, and the tally says the search was not remembered and carries a
  // problem text.
  EXPECT_TRUE(locked.FMarks.empty());
  EXPECT_EQ(locked.FFailures.size(), 1u);
  EXPECT_FALSE(locked.FTally.FRemembered);
  EXPECT_FALSE(locked.FTally.FProblem.empty());
}

TEST(RememberedSearchTest, WithoutAStoreSameJobsAreStillFound) {
  // With no writer, nothing is stored, but Page still returns same_as numbers.
  TRememberedSearch search(nullptr, TSearchRequest{}, nullptr);
  std::vector<TCard> cards = Cards(1, {"http://a/1", "http://a/2"});
  cards[1].FSite = std::string("赶集网");
  // Card 2, moved to 赶集网 with card 1's company and title, gets 1. Card 1 gets 0.
  EXPECT_EQ(search.Page(cards, nullptr), (std::vector<std::int32_t>{0, 1}));
}

}  // namespace
