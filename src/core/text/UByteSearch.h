// Finding a marker in page bytes. Pages are markup, where "<" stands every
// few bytes: std::string::find stops at each occurrence of a marker's first
// byte to compare the rest. Here a long marker is found with memmem, which
// skips ahead on byte pairs, and a short one by its least common byte.
#pragma once

#include <cstddef>
#include <string>

// Returns the position of the first occurrence of part in text at or after
// from, or std::string::npos: the same answer as text.find(part, from).
std::size_t FindBytes(const std::string& text, const std::string& part, std::size_t from = 0);
