// StripTags against its definition (cut "<" through ">" with CutBetween
// until no "<" is left; an unclosed "<" drops the rest), and its promises:
// no "<" in the result, the argument unchanged, nothing added.
// Input: the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringPlus cut;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string argument = text;
  const std::string result = cut.StripTags(argument);

  FUZZ_CHECK(argument == text, "StripTags changed its argument");
  FUZZ_CHECK(result.find('<') == std::string::npos, "a \"<\" is left: " + Show(result));
  FUZZ_CHECK(result.size() <= text.size(), "StripTags made the text longer");
  FUZZ_CHECK(cut.StripTags(result) == result, "StripTags of its own result changed it");
  if (text.find('<') == std::string::npos) {
    FUZZ_CHECK(result == text, "a text without \"<\" came back changed");
  }

  std::string copy = text;
  while (copy.find('<') != std::string::npos) {
    if (cut.CutBetween(copy, "<", ">", TMarkers::kBoth, TSource::kRemoveSpan).empty()) {
      copy.erase(copy.find('<'));
    }
  }
  FUZZ_CHECK(result == copy, "expected " + Show(copy) + ", got " + Show(result));
  return 0;
}
