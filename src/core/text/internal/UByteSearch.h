// Finding a marker in page bytes. Pages are markup, where "<" stands every
// few bytes: std::string::find stops at each occurrence of a marker's first
// byte to compare the rest. Here a long marker is found with memmem, which
// skips ahead on byte pairs, and a short one by its least common byte.
// Internal to the text layer (TStringPlus, TBlockReader): not part of the
// core's interface.
#pragma once

#include <cstddef>
#include <string>

namespace text_internal {

// Returns the position of the first occurrence of part in text at or after
// from, or std::string::npos: the same answer as text.find(part, from).
std::size_t FindBytes(const std::string& text, const std::string& part, std::size_t from = 0);

}  // namespace text_internal
