/*
 * Parses a user-typed count into a 32-bit integer by hand, checking each byte and the range as the
 * digits accumulate.
 */
#include "text/UIntText.h"

#include <cstddef>
#include <limits>

namespace korvanta {

bool StrToInt32(const std::string& text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A text of only spaces, or a lone sign, has no digits and fails here.
  if (i == text.size()) return false;

  // Accumulated as a magnitude, so that the lowest value fits as well.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit magnitude stays small; "-2147483648" reaches its
    // limit of 2147483648 exactly and passes.
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace korvanta
