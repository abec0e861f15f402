// The window program's own options, --help (-h) and --version. They are
// answered before Qt starts, so they work without a display; every other
// argument is left to Qt (-platform, -style and the like).
#pragma once

#include <optional>
#include <ostream>
#include <string>

// Returns nullopt when argv holds neither option. Otherwise writes the help
// text (when --help or -h stands anywhere) or else the version line to out,
// and returns the exit status: 0, or 1 after saying on err that out could not
// be written.
std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::ostream& out,
                                    std::ostream& err);

// Returns the name that "--kept NAME" gives: the kept search the
// window opens on, showing only its unseen jobs; "" when there is none.
std::string KeptSearchToOpen(int argc, const char* const argv[]);
