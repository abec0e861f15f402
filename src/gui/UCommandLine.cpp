/*
 * Turns the window program's argv into a TWindowArguments and answers help, version and refused
 * command lines before Qt is started. ReadWindowArguments keeps the program's own options and
 * passes everything else on as Qt's arguments. AnswerInfoOption then reads that record to decide
 * whether the window opens or the program ends with a status. The help text names the searched
 * sites through EnglishSiteList.
 */
#include "UCommandLine.h"

#include <string>

#include "KorvantaVersion.h"
#include "search/USites.h"
#include "text/UWrapText.h"

namespace {

// Only the descriptive paragraph goes through WrapText, at 87 columns; the usage and option lines
// around it are laid out by hand and must keep their own alignment.
std::string HelpText() {
  return "Usage: korvanta [--kept NAME | --kept=NAME] [Qt options] [--]\n"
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
         "               opens the window so); NAME is taken whatever it looks like\n"
         "  -h, --help   print this help and exit\n"
         "  --version    print the version and exit\n"
         "\n"
         "Other arguments before -- go to Qt, for example -platform offscreen or -style\n"
         "fusion. While a Korvanta window is open on the desktop's session bus, korvanta\n"
         "brings that window to the front, hands it the kept search to open and ends.\n"
         "Searches fetch pages over plain HTTP and honour http_proxy and no_proxy; the pages\n"
         "shown in the window go through http_proxy when it is set. Korvanta reads no\n"
         "configuration; korvanta-cli runs the same search in a terminal.\n"
         "Exit status: 0 when the window is closed or took the start over; 2 when the\n"
         "command line cannot be followed.\n";
}

}  // namespace

TWindowArguments ReadWindowArguments(int argc, const char* const argv[]) {
  TWindowArguments arguments;
  // argv[0] is kept first so that Qt still sees the program's name in its own argv[0].
  if (argc > 0) arguments.FQtArguments.emplace_back(argv[0]);
  const std::string keptWith = "--kept=";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // The loop stops at "--" either way, so options before it still count; only the first argument
    // after it is named in the refusal.
    if (argument == "--") {
      if (i + 1 < argc) {
        arguments.FRefused = std::string("unexpected argument after --: ") + argv[i + 1];
      }
      break;
    }
    // The prefix test also matches a bare "--kept=", which yields an empty name and is refused
    // below.
    if (argument == "--kept" || argument.compare(0, keptWith.size(), keptWith) == 0) {
      // A bare --kept as the last argument has no name to take, e.g. "korvanta --kept"; the loop
      // ends there.
      if (argument == "--kept" && i + 1 == argc) {
        arguments.FRefused = "--kept needs the NAME of a kept search";
        break;
      }
      // ++i consumes the next argument whatever it is: "--kept --help" names the search "--help"
      // and asks for no help. A later --kept overwrites an earlier name.
      arguments.FKept = argument == "--kept" ? argv[++i] : argument.substr(keptWith.size());
      if (arguments.FKept.empty()) arguments.FRefused = "--kept needs the NAME of a kept search";
    } else if (argument == "--help" || argument == "-h") {
      arguments.FHelp = true;
    } else if (argument == "--version") {
      arguments.FVersion = true;
    } else {
      // Any other argument, even one starting with "-", is handed to Qt unchecked.
      arguments.FQtArguments.push_back(argument);
    }
  }
  return arguments;
}

std::optional<int> AnswerInfoOption(const TWindowArguments& arguments, std::ostream& out,
                                    std::ostream& err) {
  // Help and version win over a refusal: "--help --x" is refused in FRefused, yet prints the help
  // and returns 0.
  if (!arguments.FHelp && !arguments.FVersion) {
    if (arguments.FRefused.empty()) return std::nullopt;
    err << "korvanta: " << arguments.FRefused << " (korvanta --help tells more)\n";
    return 2;
  }
  // With both asked for, only the help is printed.
  if (arguments.FHelp) {
    out << HelpText();
  } else {
    out << "korvanta " << korvanta_version::kVersion << '\n';
  }
  // Flushing first lets a failed write, such as a closed pipe, show in the stream's state before
  // it is checked.
  out.flush();
  if (!out) {
    err << "korvanta: cannot write to standard output\n";
    return 1;
  }
  return 0;
}
