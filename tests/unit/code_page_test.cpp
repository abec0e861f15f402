#include "web/UCodePage.h"

#include <gtest/gtest.h>

#include <string>

using korvanta::DecodeFetchedUtf8;
using korvanta::Gbk;
using korvanta::GbkToUtf16;
using korvanta::GbkToUtf8;
using korvanta::Utf16ToGbk;
using korvanta::Utf8ToGbk;

namespace {

TEST(CodePageTest, GbkIsCodePage936WithEuroSign) {
  EXPECT_EQ(Utf8ToGbk("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(GbkToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(GbkToUtf16("\x80"), u"\u20AC");
  EXPECT_EQ(Utf16ToGbk(u"\u20AC"), "\x80");
}

TEST(CodePageTest, ConvertsChineseBothWays) {
  const std::string gbk = "\xBF\xAA\xB7\xA2";  // 开发
  EXPECT_EQ(Gbk(u8"开发"), gbk);
  EXPECT_EQ(GbkToUtf8(gbk), u8"开发");
  EXPECT_EQ(GbkToUtf16(gbk), u"开发");
  EXPECT_EQ(Utf16ToGbk(u"开发"), gbk);
  EXPECT_EQ(Utf8ToGbk(u8"a开b发c"),
            "a\xBF\xAA"
            "b\xB7\xA2"
            "c");
  EXPECT_EQ(Gbk(u8""), "");
}

TEST(CodePageTest, KeepsZeroBytes) {
  const std::string gbk("a\0\xBF\xAA", 4);
  EXPECT_EQ(GbkToUtf16(gbk), std::u16string(u"a\0开", 3));
  EXPECT_EQ(Utf16ToGbk(std::u16string(u"a\0开", 3)), gbk);
  EXPECT_EQ(Utf8ToGbk(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  struct {
    std::u16string FText;
    std::string FGbk;
  } cases[] = {
      {u"a\u0E01b", "a?b"},      // Thai letter
      {u"\u0E01\u0E01", "??"},   // one "?" per character
      {u"a\U0001F600b", "a?b"},  // a surrogate pair is one character
      {std::u16string(u"a\xD800"
                      u"b"),
       "a?b"},                                       // lone high surrogate
      {std::u16string(u"a\xDC00"), "a?"},            // lone low surrogate at the end
      {std::u16string(u"a\xD800"), "a?"},            // high surrogate cut off at the end
      {u"\u5F00\u0E01\u53D1", "\xBF\xAA?\xB7\xA2"},  // the rest is converted
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToGbk(c.FText), c.FGbk);

  EXPECT_EQ(Utf8ToGbk(u8"x\u0E01y\U0001F600z"), "x?y?z");
  EXPECT_EQ(Utf8ToGbk("a\xFF"
                      "b"),
            "a?b");  // broken UTF-8
}

TEST(CodePageTest, UndecodableGbkBecomesReplacementCharacter) {
  EXPECT_EQ(GbkToUtf16("a\xFF"
                       "b"),
            u"a\uFFFDb");
  EXPECT_EQ(GbkToUtf16("a\xBF"), u"a\uFFFD");  // lead byte cut off at the end
  EXPECT_EQ(GbkToUtf8("a\xBF"), "a\xEF\xBF\xBD");
}

TEST(DecodeFetchedUtf8Test, DecodesOrRejectsWholeText) {
  struct {
    std::string FBytes;
    bool FOk;
    std::u16string FText;
  } cases[] = {
      {"", true, u""},
      {"plain ASCII <html>", true, u"plain ASCII <html>"},
      {std::string("a\0b", 3), true, std::u16string(u"a\0b", 3)},
      {"\xC3\xA9", true, u"\u00E9"},                 // two-byte form
      {"\xE5\xBC\x80\xE5\x8F\x91", true, u"开发"},   // three-byte forms
      {"\xC0\x80", true, std::u16string(1, u'\0')},  // overlong two-byte form
      {"\xE0\x81\x81", true, u"A"},                  // overlong three-byte form
      // Bit 0x20 of the lead byte chooses the form, also for bytes that
      // UTF-8 proper never uses as a lead.
      {"\x80\x80", true, std::u16string(1, u'\0')},
      {"\xA0\x80\x80", true, std::u16string(1, u'\0')},
      {"\xF0\x80\x80", true, std::u16string(1, u'\0')},
      {"\xF0\x9F\x98\x80", false, u""},    // four-byte form (emoji)
      {"a\xF0\x9F\x98\x80z", false, u""},  // also in the middle of a text
      {"ab\xC3", false, u""},              // two-byte form cut off at the end
      {"ab\xE5\xBC", false, u""},          // three-byte form cut off at the end
      {"a\x80z", false, u""},              // stray continuation byte
      {"\xC3\x41", false, u""},            // continuation byte out of range
      {"\xE5\xBC\xC0", false, u""},
      {"\xBF\xAA\xB7\xA2", false, u""},  // GBK text
  };
  for (const auto& c : cases) {
    std::u16string text = u"old";
    EXPECT_EQ(DecodeFetchedUtf8(c.FBytes, text), c.FOk) << c.FBytes;
    EXPECT_EQ(text, c.FText) << c.FBytes;
  }
}

}  // namespace
