// SplitDelimited and the notice page's redirect entry, which is split at "-".
// Input: delimiter byte, then the text. Three properties:
// - any text: no item holds a zero byte; for text without quotes and bytes
//   from 0x80 the items hold, in order, every byte before the first zero
//   byte except blanks and delimiters, spaces written as "#";
// - the same bytes read as a list of items (separated by 0xFF) and joined
//   with the delimiter, quoting items that need it, split back into that list;
// - the notice reader sets a banner exactly when the redirect entry splits
//   into an integer height and a non-empty address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "actions/UNotice.h"
#include "text/UIntText.h"
#include "text/UStringPlus.h"

using korvanta::StrToInt32;

namespace {

bool IsBlank(unsigned char byte) {
  return byte >= 0x01 && byte <= 0x20;
}

void CheckAnyText(const std::string& text, char delimiter) {
  const std::vector<std::string> items = TStringPlus().SplitDelimited(text, delimiter);
  std::string joined;
  for (const std::string& item : items) {
    FUZZ_CHECK(item.find('\0') == std::string::npos, "an item holds a zero byte");
    joined += item;
  }
  const std::string beforeZero = text.substr(0, text.find('\0'));
  FUZZ_CHECK(joined.size() <= beforeZero.size(), "the items hold more than the text");
  bool onlyControls = true;  // spaces do not count: they become "#" before the split
  for (char c : beforeZero) onlyControls = onlyControls && c != ' ' && IsBlank(c);
  if (onlyControls) FUZZ_CHECK(items.empty(), "a text of control bytes gave items");

  bool plain = true;
  std::string expected;
  for (char c : beforeZero) {
    const unsigned char byte = static_cast<unsigned char>(c);
    plain = plain && c != '"' && byte < 0x80;
    if (c == ' ') {
      expected += delimiter == '#' ? "" : "#";
    } else if (!IsBlank(byte) && c != delimiter) {
      expected += c;
    }
  }
  if (plain) FUZZ_CHECK(joined == expected, "items " + Show(joined) + ", text " + Show(text));
}

// Returns the text that writes items with delimiter between them; an item
// that holds anything but plain printable bytes is quoted.
std::string JoinItems(const std::vector<std::string>& items, char delimiter) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += delimiter;
    const std::string& item = items[i];
    bool plain = true;
    for (char c : item) {
      const unsigned char byte = static_cast<unsigned char>(c);
      plain = plain && byte > 0x20 && byte < 0x7F && c != '"' && c != delimiter;
    }
    if (plain) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

void CheckRoundTrip(const std::string& bytes, char delimiter) {
  const unsigned char delimiterByte = static_cast<unsigned char>(delimiter);
  if (delimiterByte <= 0x20 || delimiter == '"') return;  // blanks and quotes never delimit alone
  std::vector<std::string> items(1);
  for (char c : bytes) {
    if (c == '\xFF') {
      items.emplace_back();
    } else if (c != '\0' && c != ' ') {  // a zero ends the text, a space comes back as "#"
      items.back() += c;
    }
  }
  if (items.size() == 1 && items[0].empty()) items.clear();  // an empty text is an empty list
  const std::string text = JoinItems(items, delimiter);
  const std::vector<std::string> split = TStringPlus().SplitDelimited(text, delimiter);
  FUZZ_CHECK(split == items, "round trip of " + Show(text) + " gave " +
                                 std::to_string(split.size()) + " items, not " +
                                 std::to_string(items.size()));
}

void CheckNoticeRedirect(const std::string& entryText) {
  const std::string page = "#bredirect#" + entryText + "#eredirect#";
  const TNoticeInfo info = ReadNoticePage(page);
  FUZZ_CHECK(info.FBannerHeight.has_value() == info.FBannerAddress.has_value(),
             "banner height and address come together");
  FUZZ_CHECK(info.FForce || !info.FFooterText.empty(), "the footer text is never empty");

  std::string source = page;
  const std::string entry = TStringPlus().CutBetween(source, "#bredirect#", "#eredirect#",
                                                     TMarkers::kNeither, TSource::kKeep);
  const std::vector<std::string> parts = TStringPlus().SplitDelimited(entry, '-');
  std::int32_t height = 0;
  const bool wellFormed = parts.size() >= 2 && StrToInt32(parts[0], height) && !parts[1].empty();
  if (info.FForce) return;  // a force marker inside the entry stops the reading
  FUZZ_CHECK(info.FBannerAddress.has_value() == wellFormed, "entry " + Show(entry));
  if (wellFormed) {
    FUZZ_CHECK(*info.FBannerHeight == height && *info.FBannerAddress == parts[1],
               "banner " + Show(*info.FBannerAddress) + " from " + Show(entry));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char delimiter = static_cast<char>(data[0]);
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckAnyText(rest, delimiter);
  CheckRoundTrip(rest, delimiter);
  CheckNoticeRedirect(rest);
  return 0;
}
