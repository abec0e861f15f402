/*
 * Checks that WrapWords and WrapText fill each line up to a byte width, end every line with a
 * newline and never split a word.
 */
#include "text/UWrapText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvanta::WrapText;
using korvanta::WrapWords;

namespace {

// Width counts the indent, which starts only the second and later lines: in the fifth row "   cc
// dd" is 8 bytes, within 9, while in the sixth it exceeds 7, so dd moves down.
TEST(WrapWordsTest, FillsLinesUpToTheWidth) {
  struct {
    const char* FName;
    std::vector<std::string> FWords;
    std::size_t FWidth;
    std::string FIndent;
    std::string FText;
  } cases[] = {
      {"no words", {}, 10, "", ""},
      {"all on one line", {"a", "bb"}, 10, "", "a bb\n"},
      {"a line exactly as wide", {"aaaa", "bbbb"}, 9, "", "aaaa bbbb\n"},
      {"one byte too wide", {"aaaa", "bbbb"}, 8, "", "aaaa\nbbbb\n"},
      {"the indent counts", {"aaaa", "bbbb", "cc", "dd"}, 9, "   ", "aaaa bbbb\n   cc dd\n"},
      {"the indent pushes a word on",
       {"aaaa", "bb", "cc", "dd"},
       7,
       "   ",
       "aaaa bb\n   cc\n   dd\n"},
      {"a word wider than the width stands alone",
       {"a", "longword", "b"},
       4,
       "",
       "a\nlongword\nb\n"},
      {"a word with spaces is never broken",
       {"[--58 N]", "[--ganji N]"},
       12,
       "",
       "[--58 N]\n[--ganji N]\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapWords(c.FWords, c.FWidth, c.FIndent), c.FText) << c.FName;
  }
}

// Runs of spaces collapse to one: "one  two three" at width 7 gives "one two", exactly 7 bytes,
// then "three".
TEST(WrapTextTest, SplitsAtSpacesAndFills) {
  EXPECT_EQ(WrapText("one  two three", 7), "one two\nthree\n");
  EXPECT_EQ(WrapText("Searches the sites 51job, ChinaHR for jobs", 26),
            "Searches the sites 51job,\nChinaHR for jobs\n");
}

}  // namespace
