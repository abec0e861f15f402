// CutBlock against its definition: from the first start marker, one byte at
// a time, an open tag deepens and a close tag ends a level, the open tag
// tested first; the block ends with the close tag of the outermost level.
// Input: delete-flag byte, start marker, 0xFF, open tag, 0xFF, close tag,
// 0xFF, source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

namespace {

TExpectedSpan Expected(const std::string& source, const std::string& start, const std::string& open,
                       const std::string& close) {
  if (start.empty()) return {};
  std::size_t p = 0;
  while (p <= source.size() && !OccursAt(source, start, p)) ++p;
  if (p > source.size()) return {};
  int depth = 1;
  for (std::size_t i = p + start.size(); i < source.size(); ++i) {
    if (OccursAt(source, open, i)) {
      ++depth;
    } else if (OccursAt(source, close, i)) {
      if (depth == 1) return {true, p, i + close.size()};
      --depth;
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int deleteFlag = data[0] % 3;
  const auto fields = SplitFields(data + 1, size - 1, 4);
  const std::string& before = fields[3];

  std::string source = before;
  const std::string block = TStringPlus().CutBlock(source, fields[0], fields[1], fields[2],
                                                   static_cast<TSource>(deleteFlag));
  const TExpectedSpan expected = Expected(before, fields[0], fields[1], fields[2]);
  CheckCut(before, source, block, expected, deleteFlag);
  if (expected.FFound) {
    FUZZ_CHECK(block.compare(0, fields[0].size(), fields[0]) == 0,
               "a block begins with its start marker");
    FUZZ_CHECK(block.size() >= fields[2].size() &&
                   block.compare(block.size() - fields[2].size(), fields[2].size(), fields[2]) == 0,
               "a block ends with its close tag");
  }
  return 0;
}
