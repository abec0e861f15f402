#include "actions/USavedList.h"

#include <gtest/gtest.h>

#include <string>

#include "web/UCodePage.h"

using korvanta::Gbk;
using korvanta::NothingToExport;
using korvanta::SaveBlock;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

const std::string kUrl = "http://jobs.example.com/view?id=7&amp;src=1";

std::string SourceLine() {
  return Gbk(u8"来源网站：58同城 公司名称：某某&amp;公司");
}
std::string TitleLine() {
  return Gbk(u8"职位名称：会计 发布日期：今天");
}

TEST(SaveBlockTest, IsSevenCrLfLines) {
  const std::string expected =
      "--------------------\r\n"
      "<a href=\"http://jobs.example.com/view?id=7&amp;src=1\" target=\"_blank\">"
      "http://jobs.example.com/view?id=7&amp;src=1</a>\r\n" +
      Gbk(u8"来源网站：58同城 公司名称：某某&amp;公司\r\n"
          u8"职位名称：会计 发布日期：今天\r\n") +
      "\xCF\xC2\xC3\xE6\xA3\xA8" +  // 下面（ with the full-width bracket
      Gbk(u8"不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\r\n") +
      "\r\n"
      "--------------------\r\n";
  EXPECT_EQ(SaveBlock(kUrl, SourceLine(), TitleLine()), expected);
}

TEST(SavedListTest, ConvertsLineEnds) {
  struct {
    std::string FText;
    std::string FCrLf;
    std::string FLf;
  } cases[] = {
      {"", "", ""},
      {"one line", "one line", "one line"},
      {"a\nb", "a\r\nb", "a\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\r\nb", "a\nb"},
      {"\n\n", "\r\n\r\n", "\n\n"},
      {"\r\n\n\r", "\r\n\r\n\r\n", "\n\n\n"},
      {"\n\r", "\r\n\r\n", "\n\n"},
      {Gbk(u8"开发\n　x"), Gbk(u8"开发\r\n　x"), Gbk(u8"开发\n　x")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCrLf(c.FText), c.FCrLf) << c.FText;
    EXPECT_EQ(ToLf(c.FText), c.FLf) << c.FText;
  }
}

TEST(SavedListTest, LineEndConversionsRoundTrip) {
  // What a text box holds (LF ends) comes back unchanged after a CR LF round.
  const std::string boxTexts[] = {"", "note", "a\nb\n", "\n\nx\n\n", Gbk(u8"理由：\n近\n")};
  for (const std::string& box : boxTexts) EXPECT_EQ(ToLf(ToCrLf(box)), box) << box;

  // A list of CR LF lines written into the box reads back byte for byte.
  const std::string block = SaveBlock(kUrl, SourceLine(), TitleLine());
  const std::string lists[] = {block, "note" + block + block, "\r\n\r\n" + block + "tail"};
  for (const std::string& list : lists) EXPECT_EQ(ToCrLf(ToLf(list)), list);
}

TEST(SavedListTest, NothingToExportOnlyForBlanksAndControls) {
  const std::string nothing[] = {"", " ", "\r\n", " \t\r\n \r\n", std::string("\0\x01\x1F ", 4)};
  for (const std::string& text : nothing) EXPECT_TRUE(NothingToExport(text)) << text;

  const std::string something[] = {"x",    "  x  ",    "\r\n-\r\n", "\x7F",
                                   "\x80", Gbk(u8"　")};  // the full-width space is no blank here
  for (const std::string& text : something) EXPECT_FALSE(NothingToExport(text)) << text;
}

}  // namespace
