// korvanta-cli --watch on the recorded sites, telling a real notification
// service (dunst on a private session bus) about the new jobs of the kept
// searches: what each notification says, that a job is told once, a site not
// read, a title that looks like markup, no bus, two watches at once, a click.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CliSearch.h"
#include "JsonReader.h"
#include "NotificationDesk.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"

namespace {

// korvanta-cli on a replay, with a data folder of this object's own and the
// session bus of a desk.
class TWatchSite {
 public:
  TWatchSite(const TReplayServer& replay, std::string busAddress)
      : FReplay(replay), FBusAddress(std::move(busAddress)) {}

  std::vector<std::string> Environment() const {
    return {"http_proxy=" + FReplay.ProxyUrl(),
            "no_proxy",
            "NO_PROXY",
            "XDG_DATA_HOME=" + FData.Path(),
            "DBUS_SESSION_BUS_ADDRESS=" + FBusAddress,
            "XDG_RUNTIME_DIR=" + FData.Path()};
  }

  TProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, Environment());
  }

  std::string Folder() const { return FData.Path() + "/Korvanta"; }

 private:
  const TReplayServer& FReplay;
  std::string FBusAddress;
  TTempDir FData;
};

// Returns the text a notification of the search's new jobs must show: its
// summary line and up to five "title · company" lines, from the cards a
// search that remembers nothing prints.
std::string ExpectedNotice(const TWatchSite& site, const std::string& name,
                           const std::vector<std::string>& search, const std::string& notRead) {
  std::vector<std::string> args = search;
  args.insert(args.end(), {"--format", "json", "--no-history"});
  const TJson cards = TJson::Parse(site.Run(args).FStdout);
  std::set<std::string> jobs;
  std::string lines;
  for (const TJson& card : cards.Items()) {
    if (!jobs.insert(card["site"].AsString() + " " + card["url"].AsString()).second) continue;
    if (jobs.size() <= 5) {
      lines += "\n" + card["title"].AsString() + " · " + card["company"].AsString();
    }
  }
  if (jobs.size() > 5) lines += "\n……";
  if (!notRead.empty()) lines += "\n未能读取：" + notRead;
  return name + "：" + std::to_string(jobs.size()) + "个新职位" + lines;
}

const std::vector<std::string> kShanghaiSales = {"--city", "上海", "--keyword", "销售",
                                                 "--58",   "1",    "--zhaopin", "1"};
const std::vector<std::string> kBeijingCpp = {"--city", "北京", "--keyword", "C++", "--58", "1"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(CliWatchTest, EachNewJobIsToldOnceAsText) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());

  TProcessResult watch = site.Run({"--watch"});
  EXPECT_EQ(watch.FStatus, 0);
  EXPECT_EQ(watch.FStderr,
            "korvanta-cli: no search is kept yet (korvanta-cli --keep NAME keeps one)\n");
  EXPECT_TRUE(desk.Shown().empty());

  // Titles of the 北京 C++ pages hold "<急聘>" and "&" once decoded.
  ASSERT_EQ(site.Run(With(kShanghaiSales, {"--keep", ""})).FStatus, 0);
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
  const std::string sales = ExpectedNotice(site, "上海 · 销售", kShanghaiSales, "");
  const std::string cpp = ExpectedNotice(site, "C++", kBeijingCpp, "");
  watch = site.Run({"--watch"});
  EXPECT_EQ(watch.FStatus, 0) << watch.FStderr;
  std::vector<TJson> shown = desk.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(TNotificationDesk::ShownText(shown[1]), cpp);  // kept searches run by name
  EXPECT_EQ(TNotificationDesk::ShownText(shown[0]), sales);
  EXPECT_NE(cpp.find("<急聘>"), std::string::npos);
  EXPECT_EQ(watch.FStderr,
            "C++: 6 cards, 6 new jobs told\n"
            "上海 · 销售: 57 cards, 57 new jobs told\n");

  // Run again at once: left out. Forced: run, and nothing left to tell.
  watch = site.Run({"--watch"});
  EXPECT_EQ(watch.FStatus, 0);
  EXPECT_NE(watch.FStderr.find("C++: left out, it ran at "), std::string::npos) << watch.FStderr;
  watch = site.Run({"--watch", "--force"});
  EXPECT_EQ(watch.FStatus, 0);
  EXPECT_EQ(watch.FStderr,
            "C++: 6 cards, no new job\n"
            "上海 · 销售: 57 cards, no new job\n");
  EXPECT_EQ(desk.Shown().size(), 2u);
}

TEST(CliWatchTest, SiteNotReadIsNamedAndTheExitStatusSaysSo) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir() + "/58"});  // 智联招聘 answers nothing but 404 pages
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kShanghaiSales, {"--keep", ""})).FStatus, 0);
  const std::string expected = ExpectedNotice(site, "上海 · 销售", kShanghaiSales, "智联招聘");
  const TProcessResult watch = site.Run({"--watch"});
  EXPECT_EQ(watch.FStatus, 3);
  EXPECT_NE(watch.FStderr.find("new jobs told; not read: 智联招聘\n"), std::string::npos)
      << watch.FStderr;
  const std::vector<TJson> shown = desk.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(TNotificationDesk::ShownText(shown[0]), expected);
}

TEST(CliWatchTest, NoBusOrNoServiceIsTold) {
  TNotificationDesk bare(/*withService=*/false);
  TReplayServer replay({SitesDir()});
  const struct {
    std::string FBus, FStderr;
  } cases[] = {
      {"unix:path=/nonexistent/bus",
       "C++: 6 cards, 6 new jobs not told: no session bus: No such file or directory\n"},
      {bare.BusAddress(),
       "C++: 6 cards, 6 new jobs not told: no notification service on the session bus\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FBus);
    TWatchSite site(replay, c.FBus);
    ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
    const TProcessResult watch = site.Run({"--watch"});
    EXPECT_EQ(watch.FStatus, 0);
    EXPECT_EQ(watch.FStderr, c.FStderr);
    // The watch showed nothing: its jobs are still new to the next search.
    const TJson cards = TJson::Parse(site.Run({"--run", "C++", "--format", "json"}).FStdout);
    ASSERT_EQ(cards.Items().size(), 6u);
    for (const TJson& card : cards.Items()) EXPECT_TRUE(card["new"].AsBool());
  }
}

TEST(CliWatchTest, SecondWatchLeavesAtOnce) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
  const int fd = open((site.Folder() + "/watch.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);  // as a running watch holds it
  const TProcessResult watch = site.Run({"--watch"});
  close(fd);
  EXPECT_EQ(watch.FStatus, 0);
  EXPECT_EQ(watch.FStderr, "korvanta-cli: another --watch is running; this one leaves\n");
  EXPECT_TRUE(desk.Shown().empty());
}

TEST(CliWatchTest, ClickStartsTheWindow) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
  // The window is a program that notes it was started.
  TTempDir bin;
  const std::string started = bin.Path() + "/started";
  const std::string window = bin.Write("korvanta", "#!/bin/sh\necho \"$@\" > '" + started + "'\n");
  chmod(window.c_str(), 0755);
  std::vector<std::string> env = site.Environment();
  env.push_back("PATH=" + bin.Path() + ":/usr/bin:/bin");
  const pid_t pid = StartProcess({KORVANTA_CLI_BIN, "--watch"}, env, -1, -1);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(desk.WaitDisplayed(1));
  desk.ClickTop();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int i = 0; i < 100 && ReadFileBytes(started).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // It opens the window on the kept search the notice told of.
  EXPECT_EQ(ReadFileBytes(started), "--kept C++\n");
}

}  // namespace
