// Finding a marker in page bytes. Pages are markup, where "<" stands every
// few bytes: std::string::find stops at each occurrence of a marker's first
// byte to compare the rest, while memmem skips ahead on byte pairs, which
// pays off once the marker is long enough to skip far.
#pragma once

#include <cstddef>
#include <string>

// Returns the position of the first occurrence of part in text at or after
// from, or std::string::npos: the same answer as text.find(part, from).
std::size_t FindBytes(const std::string& text, const std::string& part, std::size_t from = 0);
