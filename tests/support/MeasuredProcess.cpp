/*
 * Runs a program under a wrapper that writes the program's peak resident memory to a temporary
 * file, with its standard output and error sent to two more temporary files. It then reports the
 * exit status, the wall time and that memory. The clock starts just before the spawn. waitpid is
 * polled every 20 ms until the program ends or timeoutSeconds pass. All three files are then read
 * back and removed, whatever happened.
 */
#include "MeasuredProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestFiles.h"

namespace {

using TClock = std::chrono::steady_clock;

// Seconds elapsed on the monotonic clock, so a change of the system time during a test does not
// skew the timing.
double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

}  // namespace

TMeasuredResult RunMeasured(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, double timeoutSeconds) {
  TMeasuredResult measured;
  // 127 stays as the status when a temporary file cannot be opened or the wrapper cannot be
  // spawned, because the waiting block below is then skipped.
  measured.FResult = {127, std::string(), std::string()};
  const std::string outPath = MakeTempFile("korvanta-out-");
  const std::string errPath = MakeTempFile("korvanta-err-");
  const std::string rssPath = MakeTempFile("korvanta-rss-");
  const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);

  // The wrapper takes the memory file's path first and the program's own argv after it.
  std::vector<std::string> wrapped = {KORVANTA_PEAK_RSS_BIN, rssPath};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  const TClock::time_point start = TClock::now();
  const pid_t pid = out >= 0 && err >= 0 ? StartProcess(wrapped, env, out, err) : -1;
  // The child already has copies on descriptors 1 and 2, so the parent's copies are closed here
  // and not held open.
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  if (pid > 0) {
    int status = 0;
    bool timedOut = false;
    // waitpid has no time limit of its own: poll, then kill what runs too
    // long (the program dies with its wrapper).
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (SecondsSince(start) > timeoutSeconds) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    measured.FSeconds = SecondsSince(start);
    if (timedOut) {
      measured.FResult.FStatus = -1;
    } else if (WIFEXITED(status)) {
      measured.FResult.FStatus = WEXITSTATUS(status);
    } else {
      // A program ended by SIGKILL (9) is reported as 137.
      measured.FResult.FStatus = 128 + WTERMSIG(status);
    }
  }
  // atol of an empty or unreadable file gives 0, the "unknown" value.
  measured.FPeakRssKb = std::atol(ReadFileBytes(rssPath).c_str());
  measured.FResult.FStdout = ReadFileBytes(outPath);
  measured.FResult.FStderr = ReadFileBytes(errPath);
  for (const std::string& path : {outPath, errPath, rssPath}) std::remove(path.c_str());
  return measured;
}
