// GbkFromUtf8 converts ASCII itself and every other character of the Basic
// Multilingual Plane through a table filled from iconv as characters are met.
// Checked on random texts against iconv converting one character at a time
// (anything iconv cannot write becomes "?"), and for numeric references.
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

#include "text/UUtf8.h"
#include "web/UCodePage.h"

using korvanta::AppendCharacter;
using korvanta::GbkFromUtf8;
using korvanta::TGbkLacking;

namespace {

std::string OneByOne(const std::u32string& text) {
  const iconv_t toGbk = iconv_open("GBK", "UTF-32LE");
  std::string gbk;
  for (char32_t character : text) {
    std::string in;
    for (int k = 0; k < 4; ++k) in += static_cast<char>(character >> (8 * k) & 0xFF);
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    iconv(toGbk, nullptr, nullptr, nullptr, nullptr);
    // glibc drops the tag characters (U+E0000 to U+E007F) without a word:
    // GBK lacks them as it lacks any other it cannot write.
    if (iconv(toGbk, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        outPtr == out) {
      gbk += '?';
    } else {
      gbk.append(out, outPtr - out);
    }
  }
  iconv_close(toGbk);
  return gbk;
}

TEST(GbkFromUtf8Test, GivesWhatConvertingOneCharacterAtATimeGives) {
  // ASCII (zero and "?" included), Latin-1, the euro sign, Chinese, Hangul
  // (GBK lacks it), private use, U+FFFD, and characters beyond U+FFFF.
  const char32_t pool[] = {U'\0',  U'a',   U'<',   U'?',    0x7F,    0x80,    0xA0,
                           0xB7,   0xE9,   0x20AC, 0x4E00,  0x5F00,  0x9FA5,  0xAC00,
                           0xE000, 0xE4C6, 0xFFFD, 0x1F600, 0x20000, 0x10FFFF};
  std::mt19937 random(936);
  for (int round = 0; round < 20000; ++round) {
    std::u32string text;
    const int length = random() % 24;
    for (int i = 0; i < length; ++i) {
      char32_t character = random() % 4 == 0 ? static_cast<char32_t>(random() % 0x110000)
                                             : pool[random() % std::size(pool)];
      if (character >= 0xD800 && character <= 0xDFFF) character = 0xFFFD;
      text += character;
    }
    std::string utf8;
    for (char32_t character : text) AppendCharacter(utf8, character);
    ASSERT_EQ(GbkFromUtf8(utf8, TGbkLacking::kQuestionMark).FBytes, OneByOne(text))
        << "round " << round;
  }
}

TEST(GbkFromUtf8Test, NumericReferencesStandForWhatGbkLacks) {
  struct {
    const char* FUtf8;
    std::string FGbk;
  } cases[] = {
      {u8"a😀b", "a&#128512;b"},                              // beyond U+FFFF
      {u8"\u0E01开", "&#3585;\xBF\xAA"},                     // Thai, then Chinese
      {u8"𠀀𠀁科技", "&#131072;&#131073;\xBF\xC6\xBC\xBC"},  // CJK Extension B
      {"a\xFF"
       "b",
       "a&#65533;b"},      // a broken byte reads as U+FFFD
      {"&#38;", "&#38;"},  // text is not touched
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkFromUtf8(c.FUtf8, TGbkLacking::kNumericReference).FBytes, c.FGbk) << c.FUtf8;
  }
}

}  // namespace
