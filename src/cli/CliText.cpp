/*
 * Text helpers for the CLI's outputs. JsonString and OneLine work byte by byte, leaving UTF-8
 * multibyte sequences as they are. DisplayWidth decodes code points and sums their columns from
 * the fixed ranges in IsWide and IsZeroWidth. CutToWidth and AlignedColumns build on DisplayWidth,
 * so cut fields and padding agree on widths.
 */
#include "CliText.h"

#include <algorithm>
#include <cstdio>

#include "text/UCsvField.h"
#include "text/UUtf8.h"

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string result = "\"";
  // Bytes of 0x80 and above are copied, so UTF-8 text stays readable rather than being escaped.
  for (char c : text) {
    switch (c) {
      case '"':
        result += "\\\"";
        break;
      case '\\':
        result += "\\\\";
        break;
      case '\b':
        result += "\\b";
        break;
      case '\f':
        result += "\\f";
        break;
      case '\n':
        result += "\\n";
        break;
      case '\r':
        result += "\\r";
        break;
      case '\t':
        result += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
          result += escape;
        } else {
          result += c;
        }
    }
  }
  result += '"';
  return result;
}

std::string OneLine(const std::string& text) {
  std::string result;
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A C1 control takes two bytes in UTF-8, so the index steps past its second byte as well.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || IsC1ControlAt(text, i)) {
      if (IsC1ControlAt(text, i)) ++i;
      // A space is only pending once some text has been written, and is only written before the
      // next kept character, so leading and trailing runs vanish: "  a\n\tb " gives "a b".
      pendingSpace = !result.empty();
    } else {
      if (pendingSpace) result += ' ';
      pendingSpace = false;
      result += c;
    }
  }
  return result;
}

std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = korvanta::NextCharacter(text, i);
    if (IsZeroWidth(c)) continue;
    width += IsWide(c) ? 2 : 1;
  }
  return width;
}

std::string CutToWidth(const std::string& text, std::size_t width) {
  if (DisplayWidth(text) <= width) return text;
  std::size_t used = 0;
  std::size_t end = 0;
  // The fit is measured against width - 1 to leave one column for the ellipsis. For width 60 and a
  // 70-column text, characters are kept while the running total stays at or below 59; a wide
  // character that would pass 59 is dropped whole.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = korvanta::NextCharacter(text, i);
    used += IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1;
    if (used > width - 1) break;
    // end is the byte offset just past the last character that fits, so the cut never splits a
    // multibyte character.
    end = i;
  }
  return text.substr(0, end) + "…";
}

std::string AlignedColumns(const std::vector<std::vector<std::string>>& lines) {
  // The first line fixes the column count, and every line is read up to it.
  const std::size_t columns = lines.empty() ? 0 : lines.front().size();
  std::vector<std::size_t> widths(columns, 0);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < columns; ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(line[c]));
    }
  }
  std::string text;
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string padding(widths[c] - DisplayWidth(line[c]), ' ');
      // The first column gets its padding in front, so it is right-aligned; middle columns are
      // padded after; the last column gets no padding.
      if (c == 0) {
        text += padding + line[c];
      } else if (c + 1 == columns) {
        text += "  " + line[c];
      } else {
        text += "  " + line[c] + padding;
      }
    }
    // An empty last column leaves no spaces at the end of the line.
    text.erase(text.find_last_not_of(' ') + 1);
    text += '\n';
  }
  return text;
}
