// What korvanta-cli's csv and table formats make of a card's text: a
// spreadsheet must take every csv cell as text, and no control character
// reaches a terminal or a csv file.
#include <gtest/gtest.h>

#include <string>

#include "CliText.h"
#include "store/UJobText.h"
#include "text/UCsvField.h"

namespace {

// Returns the bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

TEST(CliTextTest, CsvCellsAreNeverFormulasNorCarryControlBytes) {
  const struct {
    const char* FName;
    std::string FText;  // as the card holds it, before normalising
    std::string FCell;  // the csv cell of the normalised text
  } cases[] = {
      {"equals", "=HYPERLINK(\"http://x/\")", "\"'=HYPERLINK(\"\"http://x/\"\")\""},
      {"plus", "+1 销售", "'+1 销售"},
      {"minus", "-2+3", "'-2+3"},
      {"at", "@SUM(A1)", "'@SUM(A1)"},
      {"full-width equals folded", "＝1+1", "'=1+1"},
      {"entity that decodes to equals", "&#61;1+1", "'=1+1"},
      {"named entity inside stays text", "A&amp;=B", "A&=B"},
      {"equals not leading", "销售=1", "销售=1"},
      {"escape and NUL dropped", Bytes("\x1b[31m红\0色"), "[31m红色"},
      {"C1 control dropped",
       "a\xc2\x9b"
       "b",
       "ab"},
      {"control byte before equals", "\x07=1", "'=1"},
      {"comma quoted", "a,b", "\"a,b\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvField(NormalisedText(c.FText)), c.FCell) << c.FName;
  }
}

TEST(CliTextTest, UrlCellsAndWhiteSpaceThatLeadsAFormula) {
  // URLs and sites are not normalised: a leading tab or CR stays and is
  // disarmed all the same.
  const struct {
    std::string FText, FCell;
  } cases[] = {
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"http://x/?a=1", "http://x/?a=1"},
      {"line\nbreak", "\"line\nbreak\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.FText), c.FCell) << c.FText;
}

TEST(CliTextTest, TableCellsHoldNoControlCharacters) {
  EXPECT_EQ(OneLine(Bytes("a\x1b[2J\0b\x7f"
                          "c\xc2\x85"
                          "d\te")),
            "a [2J b c d e");
  EXPECT_EQ(OneLine("\xc2\x9b 前 "), "前");
}

}  // namespace
