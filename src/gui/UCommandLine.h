// The window program's command line: its own options, --kept NAME (also
// --kept=NAME), --help (-h) and --version, and the arguments left to Qt
// (-platform, -style and the like). "--" ends the options. The name of
// --kept is taken whatever it looks like, and never reaches Qt. Help and
// version are answered before Qt starts, so they work without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What a command line asks of the window program.
struct TWindowArguments {
  bool FHelp = false;     // --help or -h stands as an option
  bool FVersion = false;  // --version stands as an option
  std::string FKept;      // UTF-8: the kept search to open on; "" for none
  std::string FRefused;   // why the command line cannot be followed (ASCII); "" when it can
  std::vector<std::string> FQtArguments;  // the program's name, then what goes to Qt
};

// Reads argv: --kept takes the next argument as the name, whatever it is;
// --kept=NAME the rest of its argument; the last --kept counts. An argument
// after "--", a --kept with no name or an empty one is refused.
TWindowArguments ReadWindowArguments(int argc, const char* const argv[]);

// Returns nullopt when the window is to open. Otherwise writes the help text
// (when asked for) or else the version line to out, and returns 0, or 1 after
// saying on err that out could not be written; or, for a refused command
// line, says why on err and returns 2.
std::optional<int> AnswerInfoOption(const TWindowArguments& arguments, std::ostream& out,
                                    std::ostream& err);
