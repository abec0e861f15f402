// Running other programs from tests: korvanta-replay, korvanta-cli.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct TProcessResult {
  int FStatus;  // exit code; 128 + signal when killed by one; -1 on timeout
  std::string FStdout, FStderr;
};

// Returns the inherited environment changed by env: a "NAME=value" entry adds
// or replaces NAME, a bare "NAME" entry removes it.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& env);

// Starts argv (argv[0] searched in PATH) with the environment changed by env,
// standard input from /dev/null, standard output to stdoutFd and error to
// stderrFd (-1: inherited). Returns the process id, or -1 when it cannot start.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int stdoutFd, int stderrFd);

// Runs argv to its end and returns its exit status and everything it wrote.
// When it runs longer than timeoutSeconds it is killed and FStatus is -1; a
// program that cannot be started gives 127.
TProcessResult RunProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& env = {}, double timeoutSeconds = 60);

// Returns the first line a starting program writes to fd, or an empty text
// when it ends or stays silent for seconds.
std::string ReadFirstLine(int fd, int seconds);

// Ends the process pid started by StartProcess (SIGTERM) and waits for it.
void StopProcess(pid_t pid);
