// Conversion of a user-typed count to an integer.
#pragma once

#include <cstdint>
#include <string>

namespace korvanta {

// Converts text holding a signed decimal integer in the 32-bit range: leading
// spaces (0x20) and one sign are accepted, then digits to the end of the text.
// Returns false and leaves value unchanged for an empty text, trailing spaces,
// any other byte (hexadecimal forms included) or a value out of range.
bool StrToInt32(const std::string& text, std::int32_t& value);

}  // namespace korvanta
