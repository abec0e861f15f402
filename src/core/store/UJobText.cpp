#include "store/UJobText.h"

#include <cstdint>
#include <cstdlib>

#include "text/UUtf8.h"
#include "values/UCard.h"

namespace {

// The named entities job pages use; others are rare enough to leave alone.
struct TNamedEntity {
  const char* FName;
  char32_t FCode;
};
constexpr TNamedEntity kNamedEntities[] = {
    {"amp", '&'},   {"lt", '<'},      {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0}, {"middot", 0xB7}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}};

// Reads the entity that starts at text[at] ('&'). Returns its code point and
// sets length to the entity's byte count, or returns 0 for no entity.
char32_t ReadEntity(const std::string& text, std::size_t at, std::size_t& length) {
  const std::size_t semicolon = text.find(';', at);
  if (semicolon == std::string::npos || semicolon - at > 10) return 0;
  const std::string name = text.substr(at + 1, semicolon - at - 1);
  length = semicolon - at + 1;
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    char* end = nullptr;
    const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (*end != '\0' || code == 0 || code > 0x10FFFF || surrogate) return 0;
    return static_cast<char32_t>(code);
  }
  for (const TNamedEntity& entity : kNamedEntities) {
    if (name == entity.FName) return entity.FCode;
  }
  return 0;
}

// Reads the UTF-8 character at text[at]; sets length. A byte that starts no
// valid sequence is taken alone and given as itself.
char32_t ReadChar(const std::string& text, std::size_t at, std::size_t& length) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || at + length > text.size()) {
    length = 1;
    return lead;
  }
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  return code;
}

bool IsSpace(char32_t code) {
  return code == ' ' || (code >= '\t' && code <= '\r') || code == 0xA0 || code == 0x3000;
}

}  // namespace

std::string NormalisedText(const std::string& utf8) {
  std::string result;
  bool pendingSpace = false;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    char32_t code = 0;
    if (utf8[at] == '&') code = ReadEntity(utf8, at, length);
    const bool raw = code == 0;
    if (raw) code = ReadChar(utf8, at, length);
    if (code >= 0xFF01 && code <= 0xFF5E) code -= 0xFEE0;
    if (IsSpace(code)) {
      pendingSpace = !result.empty();
    } else {
      if (pendingSpace) result += ' ';
      pendingSpace = false;
      if (raw && length == 1) {
        result += utf8[at];  // ASCII, or a stray byte kept as it came
      } else {
        korvanta::AppendCharacter(result, code);
      }
    }
    at += length;
  }
  return result;
}

TJobValues JobValuesOf(const TCard& card) {
  return TJobValues{card.FSite, card.FUrl, NormalisedText(card.FTitle),
                    NormalisedText(card.FCompany), NormalisedText(card.FDate)};
}
