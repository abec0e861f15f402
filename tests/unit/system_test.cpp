/*
 * Checks three things in TSystem: its percent-encoding of raw bytes, its percent-encoding of UTF-8
 * text for query values, and how it shows hints. The Gbk helper feeds GBK bytes to the byte
 * encoder, so both encoders face the same printable-output check. The hint presenter is static
 * state shared by every TSystem; each hint test sets it to null again so other tests see the
 * standard-error path.
 */
#include "web/USystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "web/UCodePage.h"

namespace {

korvanta::TGbkBytes Gbk(const std::string& text) {
  return korvanta::GbkFromUtf8(text, korvanta::TGbkLacking::kQuestionMark);
}

// Every byte becomes two uppercase hex digits, even letters and space, as in "a b" giving
// "%61%20%62".
TEST(EncodeBytesTest, EscapesEveryByte) {
  struct {
    std::string FBytes, FEncoded;
  } cases[] = {
      {"", ""},
      {"a b", "%61%20%62"},
      {"\xBF\xAA\xB7\xA2", "%BF%AA%B7%A2"},  // 开发 in GBK
      {"\xB1\xB1\xBE\xA9", "%B1%B1%BE%A9"},  // 北京 in GBK
      {"\t", "%09"},
      {std::string("\0\x01\x0F\x10\xFF", 5), "%00%01%0F%10%FF"},
      {"\xab\xcd\xef", "%AB%CD%EF"},
  };
  TSystem system;
  for (const auto& c : cases) EXPECT_EQ(system.EncodeBytes({c.FBytes}), c.FEncoded);
}

// Reserved address bytes like &, =, / and ? pass, so a whole address survives; space, plus,
// percent, hash, star, angle brackets and control bytes are escaped.
TEST(EncodeUtf8ParamTest, EncodesUtf8ForQueryValues) {
  struct {
    std::string FText, FEncoded;
  } cases[] = {
      {"", ""},
      {u8"a+b 开发", "a%2Bb%20%E5%BC%80%E5%8F%91"},
      {u8"北京", "%E5%8C%97%E4%BA%AC"},
      {"a&b=c/d?e#f", "a&b=c/d?e%23f"},
      {"50%", "50%25"},
      {"*<>", "%2A%3C%3E"},
      // Control bytes wherever they stand; 0x7F and the rest pass.
      {"\x01"
       "a\tb\x1F",
       "%01a%09b%1F"},
      {"&=/?:;-_.[]\x7F~!'()", "&=/?:;-_.[]\x7F~!'()"},
      {"http://x.test/a b?k=1", "http://x.test/a%20b?k=1"},
      // A two-byte, a three-byte and a four-byte UTF-8 form.
      {u8"é", "%C3%A9"},
      {u8"€", "%E2%82%AC"},
      {u8"😀", "%F0%9F%98%80"},
  };
  TSystem system;
  for (const auto& c : cases) EXPECT_EQ(system.EncodeUtf8Param(c.FText), c.FEncoded) << c.FText;
}

TEST(EncodeUtf8ParamTest, ResultHoldsOnlyPrintableBytesAndUppercaseHex) {
  std::string every;
  for (int byte = 1; byte < 0x80; ++byte) every += static_cast<char>(byte);
  every += u8"中文字符翻页";
  TSystem system;
  for (const std::string& encoded :
       {system.EncodeUtf8Param(every), system.EncodeBytes(Gbk(every))}) {
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(encoded[i]);
      EXPECT_TRUE(byte >= 0x21 && byte <= 0x7F) << "byte " << int(byte) << " at " << i;
      if (byte == '%') {
        // Makes sure both hex digits exist before they are read; the ASSERT ends the test
        // otherwise.
        ASSERT_LE(i + 2, encoded.size() - 1);
        for (std::size_t d = i + 1; d <= i + 2; ++d) {
          EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(encoded[d])) ||
                      (encoded[d] >= 'A' && encoded[d] <= 'F'))
              << encoded.substr(i, 3);
        }
      }
    }
  }
}

TEST(ShowHintTest, ReachesInstalledPresenter) {
  std::vector<std::string> shown;
  TSystem::SetHintPresenter([&shown](const std::string& text) { shown.push_back(text); });
  TSystem system;
  system.ShowHint(u8"提示文字");
  system.ShowHint("");
  // Cleared before the check, so no later test calls the lambda after the vector it captures is
  // gone.
  TSystem::SetHintPresenter(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{u8"提示文字", ""}));
}

TEST(ShowHintTest, WritesUtf8ToStandardErrorWithoutPresenter) {
  TSystem::SetHintPresenter(nullptr);
  testing::internal::CaptureStderr();
  TSystem().ShowHint(u8"没有保存");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), u8"没有保存\n");
}

}  // namespace
