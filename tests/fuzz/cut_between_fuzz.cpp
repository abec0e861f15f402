// CutBetween against its definition: the first start marker, the first end
// marker at or after the byte that follows it, the span chosen by the mode.
// Input: mode byte, delete-flag byte, start marker, 0xFF, end marker, 0xFF,
// source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

namespace {

TExpectedSpan Expected(const std::string& source, const std::string& start, const std::string& end,
                       int mode) {
  if (start.empty()) return {};
  for (std::size_t p = 0; p <= source.size(); ++p) {
    if (!OccursAt(source, start, p)) continue;
    for (std::size_t q = p + start.size(); q <= source.size(); ++q) {
      if (OccursAt(source, end, q)) return MarkedSpan(p, start.size(), q, end.size(), mode);
    }
    return {};
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int mode = data[0] % 6 - 1;  // -1..4: the four modes and one on each side
  const int deleteFlag = data[1] % 3;
  const auto fields = SplitFields(data + 2, size - 2, 3);
  const std::string& before = fields[2];

  std::string source = before;
  const std::string result = TStringPlus().CutBetween(
      source, fields[0], fields[1], static_cast<TMarkers>(mode), static_cast<TSource>(deleteFlag));
  CheckCut(before, source, result, Expected(before, fields[0], fields[1], mode), deleteFlag);
  return 0;
}
