/*
 * Turns a text into one CSV field: WithoutControls strips control characters, and CsvField builds
 * on it by guarding formula starts, then quoting only when the field needs it.
 */
#include "UCsvField.h"

bool IsC1ControlAt(const std::string& text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

std::string WithoutControls(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsC1ControlAt(text, i)) {
      // The C1 lead byte is skipped here and its second byte by the loop's own increment, so both
      // bytes go.
      ++i;
    } else if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
      continue;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string CsvField(const std::string& text) {
  std::string field = WithoutControls(text);
  if (!field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos) {
    // The guard comes before quoting, so "=a,b" becomes "'=a,b" and then, for its comma,
    // "\"'=a,b\"".
    field.insert(0, 1, '\'');
  }
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string result = "\"";
  for (char c : field) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}
