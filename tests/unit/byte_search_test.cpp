// FindBytes gives std::string::find's answer for every text, marker and start,
// for short markers (found by their least common byte) and long ones (memmem).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/internal/UByteSearch.h"

using text_internal::FindBytes;

namespace {

TEST(FindBytesTest, AnswersAsStringFind) {
  const std::string page =
      "<div class=\"resultListDiv\"><tr class=\"tr0\"><td>a</td></tr>"
      "<tr class=\"tr0\"><td>\xB1\xB1\xBE\xA9</td></tr></div>"
      "<div class=\"bt_center clearboth\">";
  const std::vector<std::string> markers = {
      "",
      "<",
      "<tr",
      "tr0",       // short markers are found by their least common byte,
      "0\"><td>",  // wherever in the marker it stands
      "\xB1",
      "oth\">",  // short, at the very end
      "</div>",
      "<tr class=\"tr0\"",                     // long: found with memmem
      "<div class=\"bt_center clearboth\">",   // at the very end
      "<div class=\"bt_center clearboth\">x",  // runs past the end
      "\xBE\xA9</td>",                         // GBK bytes
      "<table class=\"none\">",                // long, absent
      page + "!",                              // longer than the text
  };
  for (const std::string& marker : markers) {
    for (std::size_t from = 0; from <= page.size() + 2; ++from) {
      EXPECT_EQ(FindBytes(page, marker, from), page.find(marker, from))
          << "marker \"" << marker << "\" from " << from;
    }
  }
}

TEST(FindBytesTest, FindsMarkersInEmptyAndZeroHoldingTexts) {
  const std::string zeros("ab\0<tr class=\"tr0\"\0cd", 21);
  EXPECT_EQ(FindBytes(zeros, "<tr class=\"tr0\""), 3u);
  EXPECT_EQ(FindBytes(zeros, std::string("\0cd", 3)), 18u);
  EXPECT_EQ(FindBytes(std::string(), "<tr class=\"tr0\""), std::string::npos);
  EXPECT_EQ(FindBytes(std::string(), std::string()), 0u);
}

}  // namespace
