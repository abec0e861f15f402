// Utf16ToGbk converts ASCII itself and every other code unit through a table
// filled from iconv as units are met, surrogates aside. Checked on random
// texts against iconv converting one character at a time (a surrogate pair is
// one character; anything iconv cannot convert becomes "?").
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

#include "web/UCodePage.h"

using korvanta::Utf16ToGbk;

namespace {

bool IsHigh(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string OneByOne(const std::u16string& text) {
  const iconv_t toGbk = iconv_open("GBK", "UTF-16LE");
  std::string gbk;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t units = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
    char in[4];
    for (std::size_t k = 0; k < units; ++k) {
      in[2 * k] = static_cast<char>(text[i + k] & 0xFF);
      in[2 * k + 1] = static_cast<char>(text[i + k] >> 8);
    }
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2 * units;
    std::size_t outLeft = sizeof out;
    iconv(toGbk, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toGbk, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      gbk += '?';
    } else {
      gbk.append(out, outPtr - out);
    }
    i += units;
  }
  iconv_close(toGbk);
  return gbk;
}

TEST(Utf16ToGbkTest, GivesWhatConvertingOneCharacterAtATimeGives) {
  // ASCII (zero and "?" included), Latin-1, the euro sign, Chinese, Hangul
  // (GBK lacks it), private use, U+FFFD, and surrogates paired and alone.
  const char16_t pool[] = {u'\0',  u'a',   u'<',   u'?',   0x7F,   0x80,   0xA0,
                           0xB7,   0xE9,   0x20AC, 0x4E00, 0x5F00, 0x9FA5, 0xAC00,
                           0xE000, 0xE4C6, 0xFFFD, 0xD83D, 0xDE00, 0xD800, 0xDFFF};
  std::mt19937 random(936);
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    const int length = random() % 24;
    for (int i = 0; i < length; ++i) {
      text +=
          random() % 4 == 0 ? static_cast<char16_t>(random()) : pool[random() % std::size(pool)];
    }
    ASSERT_EQ(Utf16ToGbk(text), OneByOne(text)) << "round " << round;
  }
}

}  // namespace
