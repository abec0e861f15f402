// Filling words into lines of a given width, for help texts built from parts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvanta {

// Returns the words joined by single spaces, broken into lines of at most
// width bytes (a longer word stands alone on its line); each line after the
// first starts with indent, which counts towards its width; every line ends
// in "\n". A word may hold spaces: it is never broken.
std::string WrapWords(const std::vector<std::string>& words, std::size_t width,
                      const std::string& indent = "");

// Returns WrapWords over the words of text, split at its spaces.
std::string WrapText(const std::string& text, std::size_t width);

}  // namespace korvanta
