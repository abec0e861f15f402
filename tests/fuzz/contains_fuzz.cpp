// Contains: true exactly when the part occurs somewhere in the text, tried at
// every position; false for an empty part or an empty text.
// Input: part, 0xFF, text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);
  const std::string& part = fields[0];
  const std::string& text = fields[1];

  bool expected = false;
  if (!part.empty()) {
    for (std::size_t p = 0; p < text.size() && !expected; ++p) expected = OccursAt(text, part, p);
  }
  FUZZ_CHECK(TStringPlus().Contains(text, part) == expected,
             "part " + Show(part) + " in " + Show(text));
  return 0;
}
