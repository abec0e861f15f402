// korvanta-peak-rss FILE PROGRAM [ARGUMENT...]
//
// Runs PROGRAM as a child and writes its peak resident set size in kB to
// FILE. A child's peak counts the memory of the process it was forked from,
// so the measuring is done from this small process rather than from a test
// that holds large outputs. Exits with the child's exit status, or 128 plus
// the signal that ended it; the child is killed when this process dies.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvanta-peak-rss FILE PROGRAM [ARGUMENT...]\n");
    return 127;
  }
  const pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
  }
  if (FILE* file = std::fopen(argv[1], "w")) {
    std::fprintf(file, "%ld\n", usage.ru_maxrss);
    std::fclose(file);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
