// korvanta: the desktop job-search window.
#include <iostream>

#include "UCommandLine.h"
#include "UStartup.h"

int main(int argc, char** argv) {
  if (const auto status = AnswerInfoOption(ReadWindowArguments(argc, argv), std::cout, std::cerr)) {
    return *status;
  }
  return RunKorvanta(argc, argv);
}
