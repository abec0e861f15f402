/*
 * Starts child programs with posix_spawnp, using an environment built from the inherited one plus
 * the caller's changes, with standard input from /dev/null. RunProcess drains the output and error
 * pipes together with poll until both close or the deadline passes. It then waits for the child
 * against the same deadline and kills it if that passes. ReadFirstLine reads a descriptor one byte
 * at a time up to the first newline. StopProcess sends SIGTERM and reaps the child.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

// The pointers point into the strings' own buffers and end with the null that exec expects. The
// strings must outlive the pointers and stay unchanged, and they are non-const because the spawn
// call takes char*.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Without '=', find gives npos and substr keeps the whole entry, so "PATH" and "PATH=/bin" both
// name PATH.
std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  // A status that is neither an exit nor a signal gives -1.
  return -1;
}

using TClock = std::chrono::steady_clock;

// Waits for pid to end until deadline. Returns true with its wait status, or
// false when the deadline passed first.
bool WaitUntil(pid_t pid, TClock::time_point deadline, int& waitStatus) {
  for (;;) {
    pid_t ended = waitpid(pid, &waitStatus, WNOHANG);
    // An error other than an interrupt also ends the wait, with waitStatus left as it was. The
    // polling interval is 5 ms.
    if (ended == pid || (ended < 0 && errno != EINTR)) return true;
    if (TClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& env) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  // Each change first drops every entry with its name, then adds itself if it has '='. Later
  // changes win: {"A=1", "A"} leaves no A.
  for (const std::string& change : env) {
    const std::string name = NameOf(change);
    std::vector<std::string> kept;
    for (std::string& entry : result) {
      if (NameOf(entry) != name) kept.push_back(std::move(entry));
    }
    result = std::move(kept);
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int stdoutFd, int stderrFd) {
  if (argv.empty()) return -1;
  // The arguments are copied because PointersTo needs writable strings.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = ChangedEnvironment(env);
  std::vector<char*> argumentPointers = PointersTo(arguments);
  std::vector<char*> environmentPointers = PointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input from /dev/null keeps the child from waiting on the test's own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  pid_t pid = -1;
  int failure = posix_spawnp(&pid, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                             environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number, with 0 meaning success.
  return failure == 0 ? pid : -1;
}

TProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          double timeoutSeconds) {
  // 127 is the result when a pipe or the spawn fails.
  TProcessResult result{127, std::string(), std::string()};
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  pid_t pid = StartProcess(argv, env, outPipe[1], errPipe[1]);
  // The parent's write ends are closed so that reading sees end of file once the child's copies
  // close.
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
  }

  // Both pipes are read together, so a child that fills one of them while
  // the other is idle never blocks.
  const TClock::time_point deadline =
      TClock::now() +
      std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(timeoutSeconds));
  pollfd pipes[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.FStdout, &result.FStderr};
  bool timedOut = false;
  while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
    // The time left is in milliseconds. When it is at or below zero, the run counts as timed out.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    // poll waits at most the time left. A return of 0 leads the next pass to find no time left.
    int ready = poll(pipes, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2 && ready > 0; ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[65536];
      ssize_t count = read(pipes[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(pipes[i].fd);
        pipes[i].fd = -1;  // poll skips negative descriptors
      }
    }
  }
  // Any pipe still open after a timeout or a poll error is closed here.
  for (pollfd& pipe : pipes) {
    if (pipe.fd >= 0) close(pipe.fd);
  }
  int waitStatus = 0;
  // The wait uses the same deadline, so a child that closed its output but keeps running is killed
  // once the deadline passes.
  if (timedOut || !WaitUntil(pid, deadline, waitStatus)) {
    kill(pid, SIGKILL);
    waitpid(pid, &waitStatus, 0);
    result.FStatus = -1;
  } else {
    result.FStatus = StatusOf(waitStatus);
  }
  return result;
}

std::string ReadFirstLine(int fd, int seconds) {
  const TClock::time_point deadline = TClock::now() + std::chrono::seconds(seconds);
  std::string line;
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    pollfd watch = {fd, POLLIN, 0};
    // Silence until the deadline gives an empty text.
    if (left <= 0 || poll(&watch, 1, static_cast<int>(left)) == 0) return std::string();
    char c;
    // Reading one byte at a time takes nothing from fd beyond the newline.
    ssize_t count = read(fd, &c, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::string();
    // The line is returned without its newline. A first byte of '\n' gives an empty text, the same
    // as a failure.
    if (c == '\n') return line;
    line += c;
  }
}

void StopProcess(pid_t pid) {
  kill(pid, SIGTERM);
  // waitpid is retried while a signal interrupts it.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}
