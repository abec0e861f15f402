#include "UCommandLine.h"

#include <initializer_list>
#include <string>

#include "KorvantaVersion.h"
#include "search/USites.h"
#include "text/UWrapText.h"

namespace {

std::string HelpText() {
  return "Usage: korvanta [--kept NAME] [Qt options]\n"
         "       korvanta --help | --version\n"
         "\n" +
         korvanta::WrapText("Opens the Korvanta window: search the Chinese job sites " +
                                EnglishSiteList(" and ") +
                                " for a city and a job keyword, read a job's description, open "
                                "its page, save jobs with notes and export the saved list as an "
                                "HTML page.",
                            87) +
         "\n"
         "  --kept NAME  open on the kept search NAME: run it and show only its jobs\n"
         "               never shown before (a desktop notice of korvanta-cli --watch\n"
         "               opens the window so)\n"
         "  -h, --help   print this help and exit\n"
         "  --version    print the version and exit\n"
         "\n"
         "Other arguments go to Qt, for example -platform offscreen or -style fusion.\n"
         "Searches fetch pages over plain HTTP and honour http_proxy and no_proxy; the pages\n"
         "shown in the window go through http_proxy when it is set. Korvanta reads no\n"
         "configuration; korvanta-cli runs the same search in a terminal.\n"
         "Exit status: 0 when the window is closed.\n";
}

bool HasArgument(int argc, const char* const argv[], std::initializer_list<std::string> names) {
  for (int i = 1; i < argc; ++i) {
    for (const std::string& name : names) {
      if (name == argv[i]) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::ostream& out,
                                    std::ostream& err) {
  const bool help = HasArgument(argc, argv, {"--help", "-h"});
  if (!help && !HasArgument(argc, argv, {"--version"})) return std::nullopt;
  if (help) {
    out << HelpText();
  } else {
    out << "korvanta " << korvanta_version::kVersion << '\n';
  }
  out.flush();
  if (!out) {
    err << "korvanta: cannot write to standard output\n";
    return 1;
  }
  return 0;
}

std::string KeptSearchToOpen(int argc, const char* const argv[]) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--kept") return argv[i + 1];
  }
  return "";
}
