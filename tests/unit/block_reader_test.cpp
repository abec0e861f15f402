// TBlockReader against its definition: the blocks that repeated
// TStringPlus::CutBlock(text, start, open, close, TSource::kRemoveSpan) gives, in the same order,
// ending at the same place.
#include "CaseName.h"
#include "text/UBlockReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/UStringPlus.h"

namespace {

std::vector<std::string> BlocksByCutBlock(std::string text, const std::string& start,
                                          const std::string& open, const std::string& close) {
  TStringPlus plus;
  std::vector<std::string> blocks;
  for (std::string block = plus.CutBlock(text, start, open, close, TSource::kRemoveSpan);
       !block.empty(); block = plus.CutBlock(text, start, open, close, TSource::kRemoveSpan)) {
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<std::string> BlocksByReader(const std::string& text, const std::string& start,
                                        const std::string& open, const std::string& close) {
  TBlockReader reader(text, start, open, close);
  std::vector<std::string> blocks;
  for (std::string block = reader.Next(); !block.empty(); block = reader.Next()) {
    blocks.push_back(block);
  }
  EXPECT_EQ(reader.Next(), "") << "the reader must stay at its end";
  return blocks;
}

struct TReaderCase {
  const char* FName;
  std::string FText, FStart, FOpen, FClose;
  std::vector<std::string> FBlocks;
};

void PrintTo(const TReaderCase& c, std::ostream* os) {
  *os << c.FName;
}

class BlockReaderCaseTest : public testing::TestWithParam<TReaderCase> {};

TEST_P(BlockReaderCaseTest, GivesTheBlocksOfTheCutBlockLoop) {
  const TReaderCase& c = GetParam();
  EXPECT_EQ(BlocksByCutBlock(c.FText, c.FStart, c.FOpen, c.FClose), c.FBlocks);
  EXPECT_EQ(BlocksByReader(c.FText, c.FStart, c.FOpen, c.FClose), c.FBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockReaderCaseTest,
    testing::Values(TReaderCase{"Rows",
                                "<t><tr a>1</tr>\n<tr a>2<tr>x</tr></tr></t>",
                                "<tr a",
                                "<tr",
                                "</tr>",
                                {"<tr a>1</tr>", "<tr a>2<tr>x</tr></tr>"}},
                    // The start marker is also the open tag; it counts once.
                    TReaderCase{"StartIsOpenTag",
                                "<dt>a</dt><dt>b<dt>c</dt></dt>",
                                "<dt",
                                "<dt",
                                "</dt>",
                                {"<dt>a</dt>", "<dt>b<dt>c</dt></dt>"}},
                    // A last row that never closes ends the loop; so does an empty start.
                    TReaderCase{
                        "Unclosed", "<r>1</r><r>2<r>3</r>", "<r", "<r", "</r>", {"<r>1</r>"}},
                    TReaderCase{"EmptyStart", "<r>1</r>", "", "<r", "</r>", {}},
                    TReaderCase{"Empty", "", "<r", "<r", "</r>", {}},
                    // Taking a block out joins the bytes before it to those after it,
                    // and they can spell a start marker: "ab" + "c" here, and then
                    // again one byte further left, each time.
                    TReaderCase{"MarkerAcrossTheGap",
                                "xaaabc1;bc2;bc3;",
                                "abc",
                                "<",
                                ";",
                                {"abc1;", "abc2;", "abc3;"}}),
    TCaseName());

// Random texts over a few bytes that the markers are made of, so that
// markers meet, overlap and form across the gaps left by taken blocks.
TEST(BlockReaderTest, MatchesTheCutBlockLoopOnRandomTexts) {
  const std::string alphabet = "ab<>/;";
  const std::vector<std::vector<std::string>> markers = {
      {"<a", "<a", "</a>"}, {"ab", "<", ";"}, {"a", "a", "b"}, {"<a>", "<", ">"},
      {"aab", "<a", ";"},   {"ba", "", ";"},  {"<", "<", ""},  {"a;a", "a", "/"},
  };
  std::mt19937 random(20261217);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = random() % 80;
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const auto& m = markers[round % markers.size()];
    ASSERT_EQ(BlocksByReader(text, m[0], m[1], m[2]), BlocksByCutBlock(text, m[0], m[1], m[2]))
        << "text \"" << text << "\" markers \"" << m[0] << "\" \"" << m[1] << "\" \"" << m[2]
        << "\"";
  }
}

}  // namespace
