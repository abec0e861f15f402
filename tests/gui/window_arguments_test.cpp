// The window program's command line: any kept-search name is taken as the
// name, whatever option it looks like, and never reaches Qt; help and version
// are answered only where they stand as options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "UCommandLine.h"

namespace {

// Prepends the program name as argv[0], as a real command line has, then passes the count and
// pointers on; argv is a copy, so each case's list stays unchanged.
TWindowArguments Read(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "korvanta");
  return ReadWindowArguments(static_cast<int>(argv.size()), argv.data());
}

// Each case pairs a command line with the kept name it gives, what is left for Qt (always the
// program name first) and whether help is asked; when --kept comes twice the later one wins, so
// "--kept a --kept=b" keeps b.
TEST(WindowArgumentsTest, KeptNameIsTakenWhateverItLooksLike) {
  const struct {
    std::vector<const char*> FArgv;
    std::string FKept;
    std::vector<std::string> FQt;
    bool FHelp;
  } cases[] = {
      {{"--kept", "--help"}, "--help", {"korvanta"}, false},
      {{"--kept", "-h"}, "-h", {"korvanta"}, false},
      {{"--kept", "--version"}, "--version", {"korvanta"}, false},
      {{"--kept", "-reverse"}, "-reverse", {"korvanta"}, false},
      {{"--kept", "--"}, "--", {"korvanta"}, false},
      {{"--kept", "--kept"}, "--kept", {"korvanta"}, false},
      {{"--kept=-reverse", "-reverse"}, "-reverse", {"korvanta", "-reverse"}, false},
      {{"--kept=a=b"}, "a=b", {"korvanta"}, false},
      {{"--kept=--help"}, "--help", {"korvanta"}, false},
      {{"-style", "fusion", "--kept", "广州 · java", "-platform", "offscreen"},
       "广州 · java",
       {"korvanta", "-style", "fusion", "-platform", "offscreen"},
       false},
      {{"--kept", "a", "--kept=b"}, "b", {"korvanta"}, false},
      {{"--kept", "a", "--help"}, "a", {"korvanta"}, true},
      {{"-reverse", "--"}, "", {"korvanta", "-reverse"}, false},
  };
  for (const auto& c : cases) {
    const TWindowArguments arguments = Read(c.FArgv);
    SCOPED_TRACE(c.FKept);
    EXPECT_EQ(arguments.FKept, c.FKept);
    EXPECT_EQ(arguments.FQtArguments, c.FQt);
    EXPECT_EQ(arguments.FHelp, c.FHelp);
    EXPECT_FALSE(arguments.FVersion);
    EXPECT_EQ(arguments.FRefused, "");
    std::ostringstream out, err;
    // AnswerInfoOption returns a value only in the help case, so "--kept a --help" is answered
    // while "--kept --help" is not.
    EXPECT_EQ(AnswerInfoOption(arguments, out, err).has_value(), c.FHelp);
  }
}

// An empty name, given either way, and anything after -- are refused.
TEST(WindowArgumentsTest, CommandLineThatCannotBeFollowedIsRefused) {
  const struct {
    std::vector<const char*> FArgv;
    std::string FStderr;
  } cases[] = {
      {{"--kept"},
       "korvanta: --kept needs the NAME of a kept search (korvanta --help tells more)\n"},
      {{"--kept="},
       "korvanta: --kept needs the NAME of a kept search (korvanta --help tells more)\n"},
      {{"--", "--help"},
       "korvanta: unexpected argument after --: --help (korvanta --help tells more)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FArgv.front());
    std::ostringstream out, err;
    // A refused line is answered with 2, and its message goes to err alone, ending with a pointer
    // to --help.
    EXPECT_EQ(AnswerInfoOption(Read(c.FArgv), out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), c.FStderr);
  }
}

}  // namespace
