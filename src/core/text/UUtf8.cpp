/*
 * Decodes and encodes UTF-8 by hand. SequenceLength is the only validity check: NextCharacter
 * decodes just the length it approves, and ValidUtf8 uses it to find the first bad byte, so both
 * agree on what is well formed. AppendCharacter writes a code point back in its shortest form.
 */
#include "text/UUtf8.h"

namespace korvanta {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Returns the length of the well-formed sequence at offset, 0 when none starts there.
std::size_t SequenceLength(const std::string& text, std::size_t offset) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(offset);
  const std::size_t left = text.size() - offset;
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; leads
  // 0x80 to 0xC1 and from 0xF5 up reach the final return of 0.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && IsContinuation(byte(offset + 1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !IsContinuation(byte(offset + 1)) || !IsContinuation(byte(offset + 2)))
      return 0;
    // For E0 a second byte below 0xA0 would encode a character under U+0800; for ED one from 0xA0
    // up would encode U+D800 to U+DFFF.
    const unsigned char second = byte(offset + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
    if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !IsContinuation(byte(offset + 1)) || !IsContinuation(byte(offset + 2)) ||
        !IsContinuation(byte(offset + 3)))
      return 0;
    // For F0 a second byte below 0x90 would encode a character under U+10000; for F4 one from 0x90
    // up would encode one beyond U+10FFFF.
    const unsigned char second = byte(offset + 1);
    if (lead == 0xF0 && second < 0x90) return 0;   // overlong
    if (lead == 0xF4 && second >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

char32_t NextCharacter(const std::string& text, std::size_t& offset) {
  const std::size_t length = SequenceLength(text, offset);
  const auto byte = [&text, offset](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[offset + i]));
  };
  char32_t character = kReplacementCharacter;
  switch (length) {
    case 1:
      character = byte(0);
      break;
    case 2:
      // For C3 A9: (0x03 << 6) | 0x29 = 0xE9.
      character = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
      break;
    case 3:
      character = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
      break;
    case 4:
      character = (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                  (byte(3) & 0x3F);
      break;
    default:
      break;
  }
  // A bad byte moves offset by one, so E2 82 followed by 'A' gives two U+FFFD and then 'A'.
  offset += length == 0 ? 1 : length;
  return character;
}

void AppendCharacter(std::string& text, char32_t character) {
  // The thresholds follow the encoded lengths; U+20AC gives E2 82 AC.
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | character >> 6);
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | character >> 12);
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | character >> 18);
    text += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

std::string ValidUtf8(const std::string& bytes) {
  std::size_t offset = 0;
  // This loop only measures, so a text that is already valid is returned without rebuilding it.
  while (offset < bytes.size() && SequenceLength(bytes, offset) > 0) {
    offset += SequenceLength(bytes, offset);
  }
  if (offset == bytes.size()) return bytes;
  // The valid prefix is copied as it stands; only the rest goes through NextCharacter, which turns
  // each bad byte into U+FFFD and writes good characters back unchanged.
  std::string text(bytes, 0, offset);
  while (offset < bytes.size()) AppendCharacter(text, NextCharacter(bytes, offset));
  return text;
}

}  // namespace korvanta
