#include "web/UCodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "text/UUtf8.h"

using korvanta::DecodeFetchedUtf8;
using korvanta::GbkFromUtf8;
using korvanta::TGbkBytes;
using korvanta::TGbkLacking;
using korvanta::Utf8FromGbk;
using korvanta::ValidUtf8;

namespace {

std::string ToGbk(const std::string& utf8) {
  return GbkFromUtf8(utf8, TGbkLacking::kQuestionMark).FBytes;
}

std::string FromGbk(const std::string& gbk) {
  return Utf8FromGbk(TGbkBytes{gbk});
}

TEST(CodePageTest, GbkIsCodePage936WithEuroSign) {
  EXPECT_EQ(ToGbk("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(FromGbk("\x80"), "\xE2\x82\xAC");
}

TEST(CodePageTest, ConvertsChineseBothWays) {
  const std::string gbk = "\xBF\xAA\xB7\xA2";  // 开发
  EXPECT_EQ(ToGbk(u8"开发"), gbk);
  EXPECT_EQ(FromGbk(gbk), u8"开发");
  EXPECT_EQ(ToGbk(u8"a开b发c"),
            "a\xBF\xAA"
            "b\xB7\xA2"
            "c");
  EXPECT_EQ(ToGbk(""), "");
}

TEST(CodePageTest, KeepsZeroBytes) {
  const std::string gbk("a\0\xBF\xAA", 4);
  EXPECT_EQ(FromGbk(gbk), std::string("a\0开", 5));
  EXPECT_EQ(ToGbk(std::string("a\0开", 5)), gbk);
}

TEST(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  struct {
    std::string FUtf8;
    std::string FGbk;
  } cases[] = {
      {u8"a\u0E01b", "a?b"},                          // Thai letter
      {u8"\u0E01\u0E01", "??"},                       // one "?" per character
      {u8"a\U0001F600b", "a?b"},                      // beyond U+FFFF: one character
      {u8"\u5F00\u0E01\u53D1", "\xBF\xAA?\xB7\xA2"},  // the rest is converted
      {"a\xFF"
       "b",
       "a?b"},  // broken UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(ToGbk(c.FUtf8), c.FGbk);
}

TEST(CodePageTest, UndecodableGbkBecomesReplacementCharacter) {
  EXPECT_EQ(FromGbk("a\xFF"
                    "b"),
            u8"a\uFFFDb");
  EXPECT_EQ(FromGbk("a\xBF"), u8"a\uFFFD");  // lead byte cut off at the end
}

TEST(ValidUtf8Test, KeepsUtf8AndReplacesWhatIsNone) {
  struct {
    std::string FBytes;
    std::string FText;
  } cases[] = {
      {u8"😀🙂 a开", u8"😀🙂 a开"},
      {"a\xFF"
       "b",
       u8"a\uFFFDb"},
      {"\xF0\x9F\x98", u8"\uFFFD\uFFFD\uFFFD"},            // cut off: each byte stands alone
      {"\xC0\x80", u8"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u8"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xBF\xAA\xB7\xA2", u8"\uFFFD\uFFFD\uFFFD\uFFFD"},  // GBK text
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.FBytes), c.FText) << c.FBytes;
}

TEST(DecodeFetchedUtf8Test, DecodesOrRejectsWholeText) {
  struct {
    std::string FBytes;
    bool FOk;
    std::string FText;
  } cases[] = {
      {"", true, ""},
      {"plain ASCII <html>", true, "plain ASCII <html>"},
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"\xC3\xA9", true, u8"\u00E9"},                // two-byte form
      {"\xE5\xBC\x80\xE5\x8F\x91", true, u8"开发"},  // three-byte forms
      {"\xC0\x80", true, std::string(1, '\0')},      // overlong two-byte form
      {"\xE0\x81\x81", true, "A"},                   // overlong three-byte form
      // Bit 0x20 of the lead byte chooses the form, also for bytes that
      // UTF-8 proper never uses as a lead.
      {"\x80\x80", true, std::string(1, '\0')},
      {"\xA0\x80\x80", true, std::string(1, '\0')},
      {"\xF8\x80\x80", true, u8"\u8000"},
      {"\xF0\x9F\x98\x80", true, u8"😀"},                 // four-byte form (emoji)
      {"a\xF0\xA0\x80\x80z", true, u8"a𠀀z"},            // CJK Extension B
      {"\xF0\x80\x80\x80", true, std::string(1, '\0')},  // overlong four-byte form
      {"\xED\xA0\x80", true, u8"\uFFFD"},                // a surrogate is no character
      {"\xF0\x80\x80", false, ""},                       // four-byte form cut off
      {"\xF4\x90\x80\x80", false, ""},                   // beyond U+10FFFF
      {"ab\xC3", false, ""},                             // two-byte form cut off at the end
      {"ab\xE5\xBC", false, ""},                         // three-byte form cut off at the end
      {"a\x80z", false, ""},                             // stray continuation byte
      {"\xC3\x41", false, ""},                           // continuation byte out of range
      {"\xE5\xBC\xC0", false, ""},
      {"\xBF\xAA\xB7\xA2", false, ""},  // GBK text
  };
  for (const auto& c : cases) {
    std::string text = "old";
    EXPECT_EQ(DecodeFetchedUtf8(c.FBytes, text), c.FOk) << c.FBytes;
    EXPECT_EQ(text, c.FText) << c.FBytes;
  }
}

}  // namespace
