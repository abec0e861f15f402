// The balanced-block scan under TStringPlus::CutBlock, shared with the
// block reader, which runs the same scan on a text it does not change.
// Internal to the text layer: not part of the core's interface.
#pragma once

#include <cstddef>
#include <string>

namespace text_internal {

// Scans text from position from, where one block level is open, one byte at
// a time: an openTag opens one more level, a closeTag closes one (the open
// tag is tested first, and occurrences may overlap). Returns the position of
// the closeTag that closes the first level, or std::string::npos when the
// scan reaches the end of text first.
std::size_t FindBlockClose(const std::string& text, std::size_t from, const std::string& openTag,
                           const std::string& closeTag);

}  // namespace text_internal
