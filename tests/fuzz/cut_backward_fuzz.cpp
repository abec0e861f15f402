// CutBackward against its definition: the end marker found backwards from
// the anchor (or the first one when there is no anchor), then the nearest
// start marker that ends before it. Input: mode byte, delete-flag byte,
// anchor, 0xFF, end marker, 0xFF, start marker, 0xFF, source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

namespace {

const std::size_t kNone = static_cast<std::size_t>(-1);

// Returns the highest position not above from at which marker occurs.
std::size_t LastAtOrBefore(const std::string& text, const std::string& marker, std::size_t from) {
  for (std::size_t p = from + 1; p-- > 0;) {
    if (OccursAt(text, marker, p)) return p;
  }
  return kNone;
}

std::size_t FirstAt(const std::string& text, const std::string& marker) {
  for (std::size_t p = 0; p <= text.size(); ++p) {
    if (OccursAt(text, marker, p)) return p;
  }
  return kNone;
}

TExpectedSpan Expected(const std::string& source, const std::string& anchor, const std::string& end,
                       const std::string& start, int mode) {
  std::size_t c;
  if (anchor.empty()) {
    if (end.empty()) return {};
    c = FirstAt(source, end);
  } else {
    const std::size_t a = FirstAt(source, anchor);
    if (a == kNone || a < end.size()) return {};
    c = LastAtOrBefore(source, end, a - end.size());
  }
  if (c == kNone || c < start.size()) return {};
  const std::size_t s = LastAtOrBefore(source, start, c - start.size());
  if (s == kNone) return {};
  return MarkedSpan(s, start.size(), c, end.size(), mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int mode = data[0] % 6 - 1;
  const int deleteFlag = data[1] % 3;
  const auto fields = SplitFields(data + 2, size - 2, 4);
  const std::string& before = fields[3];

  std::string source = before;
  const std::string result =
      TStringPlus().CutBackward(source, fields[0], fields[1], fields[2],
                                static_cast<TMarkers>(mode), static_cast<TSource>(deleteFlag));
  CheckCut(before, source, result, Expected(before, fields[0], fields[1], fields[2], mode),
           deleteFlag);
  FUZZ_CHECK(fields[0].empty() || result.find(fields[0]) == std::string::npos,
             "the anchor belongs to the span");
  return 0;
}
