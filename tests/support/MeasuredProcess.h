// Running a program from a test and measuring it: how long it ran and the
// peak resident memory of that one program.
#pragma once

#include <string>
#include <vector>

#include "Process.h"

struct TMeasuredResult {
  TProcessResult FResult;  // as RunProcess reports it; FStatus -1 on timeout
  double FSeconds = 0;     // wall-clock time from start to end
  long FPeakRssKb = 0;     // the program's maximum resident set size; 0 if unknown
};

// Runs argv like RunProcess (environment changed by env) under
// korvanta-peak-rss, which forks it from a small process: a child forked from
// the test itself would count the test's memory as its own. Standard output
// and error go to temporary files, so that a program writing hundreds of
// megabytes needs no reader; both are read back at the end.
TMeasuredResult RunMeasured(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, double timeoutSeconds);
