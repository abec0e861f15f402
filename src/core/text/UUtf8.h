// UTF-8, the program's text: reading it character by character and writing
// characters into it.
#pragma once

#include <cstddef>
#include <string>

namespace korvanta {

// The character that stands for bytes that are no UTF-8.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Returns the character that starts at offset of text and moves offset past
// it. A byte that starts no well-formed sequence (a stray continuation byte,
// an overlong or cut-off form, a surrogate, anything above U+10FFFF) gives
// kReplacementCharacter and moves offset by one.
// REQUIRES: offset < text.size().
char32_t NextCharacter(const std::string& text, std::size_t& offset);

// Appends the UTF-8 form of character to text.
// REQUIRES: character is at most U+10FFFF and no surrogate.
void AppendCharacter(std::string& text, char32_t character);

// Returns bytes as they stand when they are well-formed UTF-8; otherwise
// with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& bytes);

}  // namespace korvanta
