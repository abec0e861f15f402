/*
 * StrToInt32 accepts only a whole decimal text: optional leading spaces, one optional sign, then
 * digits that fit in 32 bits, leading zeros allowed. It reports the value through its second
 * argument. One table checks the accepted texts, including both int32 ends. The other checks that
 * every rejected text returns false and leaves the caller's value untouched.
 */
#include "text/UIntText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using korvanta::StrToInt32;

namespace {

TEST(StrToInt32Test, ConvertsWholeDecimalTexts) {
  struct {
    std::string FText;
    std::int32_t FValue;
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"42", 42},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"007", 7},
      {" 3", 3},
      {"   -12", -12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"000000000000002147483647", 2147483647},
  };
  for (const auto& c : cases) {
    // Starts at 99 because no accepted case expects 99, so a call that returns true without
    // writing the value cannot pass.
    std::int32_t value = 99;
    EXPECT_TRUE(StrToInt32(c.FText, value)) << c.FText;
    EXPECT_EQ(value, c.FValue) << c.FText;
  }
}

TEST(StrToInt32Test, RejectsOtherTextsAndKeepsValue) {
  const std::string cases[] = {
      "",
      " ",
      "+",
      "-",
      "3 ",
      "1 2",
      "- 1",
      "+-1",
      "--1",
      "1a",
      "a1",
      "1.0",
      "\t1",
      "1\n",
      "$1F",
      "0x1F",
      "1e3",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "\xA3\xB1",
      std::string("1\0", 2),
  };
  for (const std::string& text : cases) {
    std::int32_t value = 99;
    EXPECT_FALSE(StrToInt32(text, value)) << text;
    EXPECT_EQ(value, 99) << text;
  }
}

}  // namespace
