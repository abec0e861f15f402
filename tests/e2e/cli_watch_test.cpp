// korvanta-cli --watch on the recorded sites, telling a real notification
// service (dunst on a private session bus) about the new jobs of the kept
// searches: what each notification says, that a job is told once, a site not
// read, a title that looks like markup, no bus, a service that never answers
// or leaves, two watches at once, a click long after the notice came; that
// the notice, --kept and --history give one count of new jobs; and the rest
// after a run, across time zones and a clock set back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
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
#include "store/UJobsStore.h"
#include "store/UKeptSearches.h"
#include "store/USiftSettings.h"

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

  // Runs korvanta-cli with args, its environment changed by env at last.
  TProcessResult Run(std::vector<std::string> args,
                     const std::vector<std::string>& env = {}) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(), env.begin(), env.end());
    return RunProcess(args, environment);
  }

  // Returns what korvanta-cli prints as json for args (--kept, --history).
  TJson Json(const std::string& option) const {
    const TProcessResult result = Run({option, "--format", "json"});
    EXPECT_EQ(result.FStatus, 0) << result.FStderr;
    return TJson::Parse(result.FStdout);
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

// The notice's "N个新职位", --kept's unseen and --history's new count the
// same jobs: the new ones the view shows by default. A kept block word and,
// while the user keeps that switch on, a job set aside (不感兴趣) leave jobs
// out; a job on two sites (北京 C++ on 58同城 and 智联招聘: two such) and a
// job repeated (智联招聘's third page of 北京 测试 repeats its first) count
// once.
TEST(CliWatchTest, NoticeKeptAndHistoryGiveOneCount) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  const std::vector<std::string> cppTwoSites = With(kBeijingCpp, {"--zhaopin", "1"});
  const std::vector<std::string> testRepeated = {"--city", "北京",      "--keyword",
                                                 "测试",   "--zhaopin", "3"};
  const struct {
    const char* FName;
    std::vector<std::string> FSearch;
    std::string FBlockWord;        // kept with --block; none when empty
    std::string FSetAsideCompany;  // its 58同城 job is set 不感兴趣; none when empty
    bool FHideSetAside;
    int FNew;
  } cases[] = {
      // 14 cards, 12 jobs.
      {"copies once", cppTwoSites, "", "", false, 12},
      // 智联招聘's "C++游戏开发工程师" blocked, 58同城's 北京新创博雅 job set aside.
      {"block word and set aside", cppTwoSites, "游戏", "北京新创博雅软件有限公司", true, 10},
      {"set aside shown", cppTwoSites, "游戏", "北京新创博雅软件有限公司", false, 11},
      // Set aside on 58同城, its copy on 智联招聘 with it.
      {"copy set aside", cppTwoSites, "", "上海C&D贸易有限公司", true, 11},
      // 24 cards, 15 jobs.
      {"repeats once", testRepeated, "", "", false, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TWatchSite site(replay, desk.BusAddress());
    ASSERT_EQ(site.Run(With(c.FSearch, {"--keep", "K"})).FStatus, 0);
    // A watch without a bus brings the jobs into the store, shown to no one
    // and told of to no one.
    ASSERT_EQ(
        site.Run({"--watch"}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}).FStatus, 0);
    if (!c.FBlockWord.empty()) {
      ASSERT_EQ(site.Run({"--block", c.FBlockWord}).FStatus, 0);
    }
    if (!c.FSetAsideCompany.empty()) {
      const TJson cards =
          TJson::Parse(site.Run(With(c.FSearch, {"--format", "json", "--no-history"})).FStdout);
      std::string url;
      for (const TJson& card : cards.Items()) {
        if (card["site"].AsString() == "58同城" && card["company"].AsString() == c.FSetAsideCompany)
          url = card["url"].AsString();
      }
      ASSERT_FALSE(url.empty());
      ASSERT_EQ(site.Run({"--set-status", url, "不感兴趣"}).FStatus, 0);
    }
    {
      TJobsStore store(site.Folder() + "/jobs.sqlite");
      TSiftSwitches switches;
      switches.FHideSetAside = c.FHideSetAside;
      KeepSiftSwitches(store, switches);
    }
    const std::size_t before = desk.Shown().size();
    const TProcessResult watch = site.Run({"--watch", "--force"});
    ASSERT_EQ(watch.FStatus, 0) << watch.FStderr;
    const std::vector<TJson> shown = desk.Shown();
    ASSERT_EQ(shown.size(), before + 1);
    const std::string notice = TNotificationDesk::ShownText(shown[0]);
    EXPECT_EQ(notice.substr(0, notice.find('\n')), "K：" + std::to_string(c.FNew) + "个新职位");
    EXPECT_EQ(site.Json("--kept").Items()[0]["unseen"].AsInt(), c.FNew);
    EXPECT_EQ(site.Json("--history").Items()[0]["new"].AsInt(), c.FNew);
  }
}

// Kept searches of one city and keyword on different sites count the jobs of
// their own sites.
TEST(CliWatchTest, EachKeptSearchCountsItsOwnSites) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++ 58"})).FStatus, 0);
  ASSERT_EQ(site.Run({"--keep", "C++ 智联", "--city", "北京", "--keyword", "C++", "--zhaopin", "1"})
                .FStatus,
            0);
  const TProcessResult watch = site.Run({"--watch"});
  ASSERT_EQ(watch.FStatus, 0) << watch.FStderr;
  EXPECT_EQ(watch.FStderr,
            "C++ 58: 6 cards, 6 new jobs told\n"
            "C++ 智联: 8 cards, 8 new jobs told\n");
  const TJson kept = site.Json("--kept");
  ASSERT_EQ(kept.Items().size(), 2u);
  EXPECT_EQ(kept.Items()[0]["unseen"].AsInt(), 6);
  EXPECT_EQ(kept.Items()[1]["unseen"].AsInt(), 8);
  const TJson history = site.Json("--history");
  ASSERT_EQ(history.Items().size(), 2u);
  EXPECT_EQ(history.Items()[0]["new"].AsInt(), 8);  // the newest first
  EXPECT_EQ(history.Items()[1]["new"].AsInt(), 6);
}

// Returns the instant t as the store keeps it (UTC, with a Z), or, as an
// earlier Korvanta wrote it, as the local time of a zone offset seconds east
// of UTC without a zone.
std::string Stamp(std::time_t t, bool earlierForm = false, long offset = 0) {
  t += earlierForm ? offset : 0;
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, earlierForm ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%dT%H:%M:%SZ",
                &parts);
  return text;
}

// Returns HH:MM of the instant t in a zone offset seconds east of UTC.
std::string ClockAt(std::time_t t, long offset) {
  t += offset;
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &parts);
  return text;
}

// The watch leaves a kept search out for 30 minutes after its last run,
// counted from the instant it ran: a run in another time zone holds it as
// long as one in the same zone, a last run in the future (stamped before the
// clock was set back) does not hold it, and a last run as an earlier Korvanta
// wrote it (local time) is read as local time.
TEST(CliWatchTest, RestCountsFromTheInstantOfTheLastRun) {
  TReplayServer replay({SitesDir()});
  const long kShanghai = 8 * 3600;  // Asia/Shanghai keeps no summer time
  const long kMinute = 60;
  const struct {
    const char* FName;
    const char* FRanIn;  // the zone of a watch run first; none: the stamp is written
    long FStampAgo;      // seconds before now of the written stamp
    bool FEarlierForm;   // the stamp written as an earlier Korvanta did, in the watch's zone
    const char* FWatchIn;
    long FWatchOffset;  // the watch's zone, seconds east of UTC
    bool FHeld;
  } cases[] = {
      {"ran in Shanghai, watch in UTC", "Asia/Shanghai", 0, false, "UTC", 0, true},
      {"ran in UTC, watch in Shanghai", "UTC", 0, false, "Asia/Shanghai", kShanghai, true},
      {"25 minutes ago", nullptr, 25 * kMinute, false, "Asia/Shanghai", kShanghai, true},
      {"35 minutes ago", nullptr, 35 * kMinute, false, "UTC", 0, false},
      {"a day ahead", nullptr, -24 * 60 * kMinute, false, "UTC", 0, false},
      {"a day ahead, earlier form", nullptr, -24 * 60 * kMinute, true, "Asia/Shanghai", kShanghai,
       false},
      {"10 minutes ago, earlier form", nullptr, 10 * kMinute, true, "Asia/Shanghai", kShanghai,
       true},
      {"40 minutes ago, earlier form", nullptr, 40 * kMinute, true, "UTC", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TWatchSite site(replay, "unix:path=/nonexistent/bus");
    ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
    const std::time_t ran = std::time(nullptr) - c.FStampAgo;
    if (c.FRanIn != nullptr) {
      ASSERT_EQ(site.Run({"--watch"}, {std::string("TZ=") + c.FRanIn}).FStatus, 0);
    } else {
      TJobsStore store(site.Folder() + "/jobs.sqlite");
      NoteKeptRun(store, "C++", Stamp(ran, c.FEarlierForm, c.FWatchOffset));
    }
    const std::time_t after = std::time(nullptr);
    const TProcessResult watch = site.Run({"--watch"}, {std::string("TZ=") + c.FWatchIn});
    EXPECT_EQ(watch.FStatus, 0);
    if (!c.FHeld) {
      EXPECT_EQ(watch.FStderr.rfind("C++: 6 cards, ", 0), 0u) << watch.FStderr;
      continue;
    }
    // It names the last run in the watch's own time; a minute may turn
    // between the run and the reading of the clock.
    const std::string left = "C++: left out, it ran at ";
    const std::string rest = ", less than 30 minutes ago (--force runs it)\n";
    const std::string& said = watch.FStderr;
    ASSERT_GT(said.size(), left.size() + rest.size()) << said;
    EXPECT_EQ(said.substr(0, left.size()), left);
    EXPECT_EQ(said.substr(said.size() - rest.size()), rest);
    const std::string clock = said.substr(left.size(), said.size() - left.size() - rest.size());
    EXPECT_TRUE(clock == ClockAt(ran, c.FWatchOffset) || clock == ClockAt(after, c.FWatchOffset))
        << clock;
  }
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

// The process the watch leaves waiting for the clicks on its notices, as a
// pidfd that becomes readable when it ends; -1 when none shows within 10 s.
int WaitingProcessOf(pid_t watch) {
  const std::string children =
      "/proc/" + std::to_string(watch) + "/task/" + std::to_string(watch) + "/children";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t waiting = 0;
  while (!(std::ifstream(children) >> waiting)) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return static_cast<int>(syscall(SYS_pidfd_open, waiting, 0));
}

// Returns whether the process of pidfd ends within limit.
bool EndsWithin(int pidfd, std::chrono::milliseconds limit) {
  pollfd ended = {pidfd, POLLIN, 0};
  return poll(&ended, 1, static_cast<int>(limit.count())) == 1;
}

// Returns the exit status of the started process pid.
int ExitStatus(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A bus without the service, with none, or with one that never answers: the
// jobs are not told and stay new, each kept search says why, and a service
// that does not answer is asked once (2 s), not once per kept search.
TEST(CliWatchTest, NoticesNotSentAreToldAndTheJobsStayNew) {
  TNotificationDesk bare(/*withService=*/false), silent(/*withService=*/false);
  silent.StartSilentService();
  TReplayServer replay({SitesDir()});
  const struct {
    std::string FBus, FStderr;
  } cases[] = {
      {"unix:path=/nonexistent/bus",
       "C++: 6 cards, 6 new jobs not told: no session bus: No such file or directory\n"
       "C++ again: 6 cards, 6 new jobs not told: no session bus: No such file or directory\n"},
      {bare.BusAddress(),
       "C++: 6 cards, 6 new jobs not told: no notification service on the session bus\n"
       "C++ again: 6 cards, 6 new jobs not told: no notification service on the session bus\n"},
      {silent.BusAddress(),
       "C++: 6 cards, 6 new jobs not told: the notification service did not answer within 2 s\n"
       "C++ again: 6 cards, 6 new jobs not told: not asked: the notification service did not "
       "answer a call before\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FBus);
    TWatchSite site(replay, c.FBus);
    ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
    ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++ again"})).FStatus, 0);
    const auto start = std::chrono::steady_clock::now();
    const TProcessResult watch = site.Run({"--watch"});
    // Two searches of the recorded pages and at most one unanswered call.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(watch.FStatus, 0);
    EXPECT_EQ(watch.FStderr, c.FStderr);
    // The watch showed nothing: its jobs are still new to the next search.
    const TJson cards = TJson::Parse(site.Run({"--run", "C++", "--format", "json"}).FStdout);
    ASSERT_EQ(cards.Items().size(), 6u);
    for (const TJson& card : cards.Items()) EXPECT_TRUE(card["new"].AsBool());
  }
}

// A service that leaves the bus (killed) ends the wait for its clicks.
TEST(CliWatchTest, ServiceLeavingEndsTheWait) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
  const pid_t watch = StartProcess({KORVANTA_CLI_BIN, "--watch"}, site.Environment(), -1, -1);
  ASSERT_GT(watch, 0);
  const int waiting = WaitingProcessOf(watch);
  ASSERT_GE(waiting, 0);
  EXPECT_EQ(ExitStatus(watch), 0);
  ASSERT_TRUE(desk.WaitDisplayed(1));
  EXPECT_FALSE(EndsWithin(waiting, std::chrono::milliseconds(0)));
  desk.KillService();
  EXPECT_TRUE(EndsWithin(waiting, std::chrono::seconds(5)));
  close(waiting);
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

// A symbolic link at the watch's lock is refused, not followed: the watch
// says so and fails, runs no search, and the link and what it points to
// stay as they were.
TEST(CliWatchTest, LinkAtTheLockIsRefused) {
  const struct {
    const char* FName;
    bool FToAFile;
  } cases[] = {{"a link to nothing", false}, {"a link to a file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TNotificationDesk desk;
    TReplayServer replay({SitesDir()});
    TWatchSite site(replay, desk.BusAddress());
    ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "C++"})).FStatus, 0);
    TTempDir elsewhere;
    const std::string target = elsewhere.Path() + "/theirs";
    const std::string theirs = "not a lock\n";
    if (c.FToAFile) {
      ASSERT_TRUE(WriteFileBytes(target, theirs));
    }
    const std::string lock = site.Folder() + "/watch.lock";
    ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);

    const TProcessResult watch = site.Run({"--watch"});
    EXPECT_EQ(watch.FStatus, 1);
    EXPECT_NE(watch.FStderr.find(lock + " is a symbolic link, which is not followed"),
              std::string::npos)
        << watch.FStderr;
    EXPECT_TRUE(desk.Shown().empty());
    EXPECT_TRUE(site.Json("--kept").Items().at(0)["last_run"].IsNull());
    char pointsTo[4096] = {};
    ASSERT_GT(readlink(lock.c_str(), pointsTo, sizeof pointsTo - 1), 0);
    EXPECT_EQ(std::string(pointsTo), target);
    if (c.FToAFile) {
      EXPECT_EQ(ReadFileBytes(target), theirs);
    } else {
      EXPECT_FALSE(std::ifstream(target).good());
    }
  }
}

// The notice stays past the service's own timeout; meanwhile the next watch
// runs (the waiting one holds no lock); a click then opens the window on the
// kept search, in one argument whatever the name, and the wait ends with the
// last notice.
TEST(CliWatchTest, LateClickStartsTheWindow) {
  TNotificationDesk desk;
  TReplayServer replay({SitesDir()});
  TWatchSite site(replay, desk.BusAddress());
  ASSERT_EQ(site.Run(With(kBeijingCpp, {"--keep", "--help"})).FStatus, 0);
  // The window is a program that notes it was started.
  TTempDir bin;
  const std::string started = bin.Path() + "/started";
  const std::string window = bin.Write(
      "korvanta", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + started + "'\n");
  chmod(window.c_str(), 0755);
  std::vector<std::string> env = site.Environment();
  env.push_back("PATH=" + bin.Path() + ":/usr/bin:/bin");
  const pid_t watch = StartProcess({KORVANTA_CLI_BIN, "--watch"}, env, -1, -1);
  ASSERT_GT(watch, 0);
  const int waiting = WaitingProcessOf(watch);
  ASSERT_GE(waiting, 0);
  EXPECT_EQ(ExitStatus(watch), 0);
  ASSERT_TRUE(desk.WaitDisplayed(1));

  const TProcessResult next = site.Run({"--watch", "--force"});
  EXPECT_EQ(next.FStatus, 0);
  EXPECT_EQ(next.FStderr, "--help: 6 cards, no new job\n");
  // Nothing but time can show that the notice outlives the service's timeout.
  std::this_thread::sleep_for(2 * TNotificationDesk::kServiceTimeout);
  ASSERT_EQ(desk.Displayed(), 1);
  EXPECT_TRUE(ReadFileBytes(started).empty());
  desk.ClickTop();
  EXPECT_TRUE(EndsWithin(waiting, std::chrono::seconds(10)));
  close(waiting);
  for (int i = 0; i < 200 && ReadFileBytes(started).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadFileBytes(started), "[--kept=--help]\n");
}

}  // namespace
