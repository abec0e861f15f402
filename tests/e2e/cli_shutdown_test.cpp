// korvanta-cli ends at once on SIGTERM or SIGINT while its search waits in a
// fetch that a server never answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"

namespace {

using TClock = std::chrono::steady_clock;

TEST(CliShutdownTest, SignalEndsTheProcessDuringAFetch) {
  const std::string entryUrl = SiteOfFolder("51job").FEntryUrl;
  TTempDir site;
  site.Write("manifest.tsv", entryUrl + "\t200\ttext/html\t!never\n");
  TReplayServer replay({site.Path()});
  // The CLI keeps the dispositions it inherits, as programs do; a test runner
  // that ignores SIGINT must not pass that on.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);

  for (int signalNo : {SIGTERM, SIGINT}) {
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    const pid_t pid =
        StartProcess({KORVANTA_CLI_BIN, "--city", "北京", "--keyword", "java", "--51job", "1"},
                     {"http_proxy=" + replay.ProxyUrl(), "no_proxy", "NO_PROXY"}, devNull, devNull);
    close(devNull);
    ASSERT_GT(pid, 0);

    // The fetch has begun once the replay has logged the request.
    const std::size_t before = replay.RequestLog().size();
    const TClock::time_point deadline = TClock::now() + std::chrono::seconds(20);
    while (replay.RequestLog().size() == before && TClock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(replay.RequestLog().size(), before) << "the search never reached its first fetch";
    EXPECT_EQ(replay.RequestLog().back(), entryUrl);

    const TClock::time_point signalled = TClock::now();
    ASSERT_EQ(kill(pid, signalNo), 0);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           TClock::now() - signalled < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "signal " << signalNo << " did not end the process within 5 s";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNo) << "status " << status;
    EXPECT_LT(TClock::now() - signalled, std::chrono::seconds(1));
  }
}

}  // namespace
