// korvanta: the desktop job-search window.
#include <csignal>
#include <iostream>

#include "UCommandLine.h"
#include "UStartup.h"

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG, which the store
  // and the saved files tell as any failing write, instead of ending the
  // window.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const auto status = AnswerInfoOption(ReadWindowArguments(argc, argv), std::cout, std::cerr)) {
    return *status;
  }
  return RunKorvanta(argc, argv);
}
