// korvanta-cli's kept searches on the recorded sites: a kept search runs as
// its options would in every format, is listed, replaced and forgotten, and
// the ways to ask for one wrongly are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliSearch.h"
#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"

namespace {

// korvanta-cli on the recorded sites with a data folder of this object's own.
class TKeptSite {
 public:
  // Holds the replay server by reference, so the server must outlive every TKeptSite made from it.
  explicit TKeptSite(const TReplayServer& replay) : FReplay(replay) {}

  // Each call runs the binary given as KORVANTA_CLI_BIN with the caller's arguments, sends HTTP
  // through the replay server's proxy, and points XDG_DATA_HOME at this object's own folder, so
  // every call on one object shares one store of kept searches.
  TProcessResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    env.insert(env.end(), {"http_proxy=" + FReplay.ProxyUrl(), "no_proxy", "NO_PROXY",
                           "XDG_DATA_HOME=" + FData.Path()});
    return RunProcess(args, env);
  }

  // Returns the kept searches as --kept --format json lists them.
  TJson Kept() const {
    // A failed listing is reported but still parsed, so the test goes on and shows what came back.
    const TProcessResult result = Run({"--kept", "--format", "json"});
    EXPECT_EQ(result.FStatus, 0) << result.FStderr;
    return TJson::Parse(result.FStdout);
  }

 private:
  const TReplayServer& FReplay;
  // A fresh temporary folder per object keeps the kept searches of one TKeptSite apart from those
  // of any other.
  TTempDir FData;
};

// Shanghai and 销售, with 2 pages from 58 and 1 from zhaopin; the tests below reuse these options.
const std::vector<std::string> kShanghaiSales = {"--city", "上海", "--keyword", "销售",
                                                 "--58",   "2",    "--zhaopin", "1"};

// Takes args by value and appends more, so the shared option lists are never changed.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(CliKeptTest, RunGivesWhatItsOptionsGiveInEveryFormat) {
  TReplayServer replay({SitesDir()});
  for (const char* format : {"table", "json", "csv", "events"}) {
    SCOPED_TRACE(format);
    // Both objects are new in each pass, so no format sees a store left by an earlier one; direct
    // runs the same options without any kept search.
    TKeptSite kept(replay), direct(replay);
    ASSERT_EQ(kept.Run(With(kShanghaiSales, {"--keep", "上海销售"})).FStatus, 0);
    const TProcessResult run = kept.Run({"--run", "上海销售", "--format", format});
    const TProcessResult options = direct.Run(With(kShanghaiSales, {"--format", format}));
    EXPECT_EQ(run.FStatus, 0) << run.FStderr;
    // Checks that the output has real content, so a match between two empty outputs cannot pass.
    EXPECT_GT(run.FStdout.size(), 1000u);
    EXPECT_EQ(run.FStdout, options.FStdout);
    EXPECT_EQ(run.FStderr, options.FStderr);
  }
}

TEST(CliKeptTest, KeptListedReplacedRunAndForgotten) {
  TReplayServer replay({SitesDir()});
  TKeptSite site(replay);
  EXPECT_TRUE(site.Kept().Items().empty());
  // An empty name makes the tool name the search itself, here from the city and keyword joined by
  // ' · '.
  const TProcessResult keep = site.Run(With(kShanghaiSales, {"--keep", ""}));
  EXPECT_EQ(keep.FStatus, 0) << keep.FStderr;
  EXPECT_EQ(keep.FStderr, "korvanta-cli: kept the search as '上海 · 销售'\n");
  ASSERT_EQ(site.Run({"--keep", "北京java", "--city", "北京", "--keyword", "java", "--51job", "1"})
                .FStatus,
            0);
  // Only the Shanghai search is run, so it alone gets a last_run below.
  ASSERT_EQ(site.Run({"--run", "上海 · 销售", "--format", "csv"}).FStatus, 0);

  TJson kept = site.Kept();
  ASSERT_EQ(kept.Items().size(), 2u);
  // 上 is U+4E0A and 北 is U+5317, so the Shanghai search sorts first.
  const TJson& shanghai = kept.Items()[0];  // by name in character order
  const TJson& beijing = kept.Items()[1];
  EXPECT_EQ(beijing["name"].AsString(), "北京java");
  EXPECT_EQ(beijing["pages"]["51job"].AsInt(), 1);
  EXPECT_TRUE(beijing["last_run"].IsNull());
  EXPECT_EQ(shanghai["name"].AsString(), "上海 · 销售");
  EXPECT_EQ(shanghai["city"].AsString(), "上海");
  EXPECT_EQ(shanghai["keyword"].AsString(), "销售");
  EXPECT_EQ(shanghai["pages"]["58"].AsInt(), 2);
  EXPECT_EQ(shanghai["pages"]["zhaopin"].AsInt(), 1);
  // A site not asked for is still listed, with 0 pages.
  EXPECT_EQ(shanghai["pages"]["ganji"].AsInt(), 0);
  EXPECT_FALSE(shanghai["last_run"].IsNull());

  // The same name again replaces the search.
  ASSERT_EQ(site.Run({"--keep", "北京java", "--city", "北京", "--keyword", "java", "--ganji", "3"})
                .FStatus,
            0);
  EXPECT_EQ(site.Run({"--forget", "上海 · 销售"}).FStatus, 0);
  kept = site.Kept();
  ASSERT_EQ(kept.Items().size(), 1u);
  // The replacing --keep gave only --ganji, and 51job now reads 0, so the whole search was
  // replaced, not merged.
  EXPECT_EQ(kept.Items()[0]["pages"]["51job"].AsInt(), 0);
  EXPECT_EQ(kept.Items()[0]["pages"]["ganji"].AsInt(), 3);

  // Without --format, --kept prints a table; the search was never run, so Last run stays empty.
  const TProcessResult table = site.Run({"--kept"});
  EXPECT_EQ(table.FStdout,
            "    Name  City  Keyword  Sites     Unseen  Last run\n"
            "北京java  北京  java     赶集网 3  0\n");
}

// A kept search's unseen jobs are those its city and keyword found that no
// run showed: a watch, which shows nothing, leaves them unseen; a run that
// prints them shows them.
TEST(CliKeptTest, UnseenCountsJobsFoundButNotShown) {
  TReplayServer replay({SitesDir()});
  TKeptSite site(replay);
  ASSERT_EQ(site.Run({"--keep", "C++", "--city", "北京", "--keyword", "C++", "--58", "1"}).FStatus,
            0);
  // Keeping a search fetches nothing, so nothing is unseen yet.
  EXPECT_EQ(site.Kept().Items()[0]["unseen"].AsInt(), 0);
  // The session bus address points to a path that does not exist, and the watch must still exit 0.
  ASSERT_EQ(site.Run({"--watch"}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}).FStatus,
            0);
  // The watch found 6 jobs for 北京 and C++ on the recorded 58 page but showed none.
  EXPECT_EQ(site.Kept().Items()[0]["unseen"].AsInt(), 6);
  ASSERT_EQ(site.Run({"--run", "C++", "--format", "csv"}).FStatus, 0);
  // A run that prints the jobs counts them as shown, which brings unseen back to 0.
  EXPECT_EQ(site.Kept().Items()[0]["unseen"].AsInt(), 0);
}

TEST(CliKeptTest, WrongRequestsAreRefusedAndKeepNothing) {
  TReplayServer replay({SitesDir()});
  TKeptSite site(replay);
  const struct {
    std::vector<std::string> FArgs;
    std::string FStderr;
  } cases[] = {
      {{"--run", "无此搜索"}, "korvanta-cli: no search is kept as '无此搜索'\n"},
      {{"--forget", "无此搜索"}, "korvanta-cli: no search is kept as '无此搜索'\n"},
      {{"--run", "x", "--city", "上海"},
       "korvanta-cli: --run takes the city, the keyword and the sites from the kept search; give "
       "none\nTry 'korvanta-cli --help'.\n"},
      {{"--keep", "x", "--city", "上海", "--keyword", "销售", "--58", "1", "--no-history"},
       "korvanta-cli: the kept searches are in the jobs store, which --no-history leaves out\n"
       "Try 'korvanta-cli --help'.\n"},
      {{"--keep", "x", "--keyword", "销售", "--58", "1"}, "请输入城市名称。\n"},
  };
  // Every case must exit with status 2 and print nothing on stdout.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FArgs[0] + " " + c.FArgs[1]);
    const TProcessResult result = site.Run(c.FArgs);
    EXPECT_EQ(result.FStatus, 2);
    EXPECT_EQ(result.FStdout, "");
    EXPECT_EQ(result.FStderr, c.FStderr);
  }
  // Even the refused --keep requests left no kept search behind.
  EXPECT_TRUE(site.Kept().Items().empty());
}

}  // namespace
