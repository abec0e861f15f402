/*
 * Checks the fuzz targets share: a failed check prints where and why, then aborts. Inputs are
 * split into fields at 0xFF bytes. UTF-8 validation, byte counting and Show support the
 * properties. MarkedSpan turns marker positions into a half-open span, and CheckCut compares a
 * cut's result and its changed source against that span.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

std::vector<std::string> SplitFields(const std::uint8_t* data, std::size_t size,
                                     std::size_t count) {
  std::vector<std::string> fields(count);
  std::size_t field = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Once the last field is reached, 0xFF bytes are kept as text: "a\xFFb\xFFc" with count 2
    // gives "a" and "b\xFFc".
    if (data[i] == 0xFF && field + 1 < count) {
      ++field;
    } else {
      fields[field] += static_cast<char>(data[i]);
    }
  }
  return fields;
}

bool IsStrictUtf8(const std::string& text) {
  // Indexed by sequence length, this holds the smallest code point that length may carry; C0 80
  // decodes to 0, below 0x80, so it is rejected as overlong.
  static const unsigned kLowest[5] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    unsigned value;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut short by the end of the text fails here instead of reading past it.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    if (value < kLowest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::size_t CountByte(const std::string& text, char byte) {
  std::size_t count = 0;
  for (char c : text) count += c == byte;
  return count;
}

std::string Show(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, as \x5C, so every \x in the picture stands for one byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    }
  }
  if (text.size() > 200) shown += "...(" + std::to_string(text.size()) + " bytes)";
  return "\"" + shown + "\"";
}

// With start 2 of length 3 and end 10 of length 2, mode 0 gives [2,12) with both markers, mode 1
// gives [2,10), mode 2 gives [5,12) and mode 3 gives [5,10).
TExpectedSpan MarkedSpan(std::size_t start, std::size_t startLength, std::size_t end,
                         std::size_t endLength, int mode) {
  switch (mode) {
    case 0:
      return {true, start, end + endLength};
    case 1:
      return {true, start, end};
    case 2:
      return {true, start + startLength, end + endLength};
    case 3:
      return {true, start + startLength, end};
    default:
      return {};
  }
}

void CheckCut(const std::string& before, const std::string& after, const std::string& result,
              const TExpectedSpan& expected, int deleteFlag) {
  FUZZ_CHECK(result.size() <= before.size(), "cut returned more than its source held");
  if (!expected.FFound) {
    FUZZ_CHECK(result.empty(), "expected nothing, got " + Show(result));
    FUZZ_CHECK(after == before, "source changed although nothing was cut");
    return;
  }
  const std::string span = before.substr(expected.FFirst, expected.FLast - expected.FFirst);
  FUZZ_CHECK(result == span, "expected " + Show(span) + ", got " + Show(result));
  // Only flag 1 removes the span; flags 0 and 2 must leave the source as it was.
  if (deleteFlag == 1) {
    std::string removed = before;
    removed.erase(expected.FFirst, expected.FLast - expected.FFirst);
    FUZZ_CHECK(after == removed, "delete flag 1 did not remove exactly the span: " + Show(after));
  } else {
    FUZZ_CHECK(after == before, "source changed with delete flag " + std::to_string(deleteFlag));
  }
}

bool OccursAt(const std::string& text, const std::string& marker, std::size_t position) {
  // Position is checked against the size first, so text.size() - position cannot wrap.
  return position <= text.size() && marker.size() <= text.size() - position &&
         text.compare(position, marker.size(), marker) == 0;
}
