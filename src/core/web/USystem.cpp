/*
 * Sends user messages to the installed presenter, or to standard error when none is installed.
 * Also percent-encodes bytes for query strings, either every byte of a GBK text or only the bytes
 * a UTF-8 query value cannot carry raw.
 */
#include "web/USystem.h"

#include <cstdio>
#include <utility>

namespace {

// The one presenter of the process. It is installed once at start-up, before
// any thread runs, and only read afterwards, so it needs no lock.
TSystem::THintPresenter& Presenter() {
  static TSystem::THintPresenter presenter;
  return presenter;
}

void AppendEscape(std::string& result, unsigned char byte) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  result += '%';
  // The high nibble becomes the first digit and the low nibble the second, so byte 0xD6 becomes
  // "%D6".
  result += kHexDigits[byte >> 4];
  result += kHexDigits[byte & 0x0F];
}

bool NeedsEscapeInParam(unsigned char byte) {
  switch (byte) {
    case ' ':
    case '#':
    case '%':
    case '*':
    case '+':
    case '<':
    case '>':
      return true;
    default:
      // Every byte of a multi-byte UTF-8 character is escaped on its own, so "é" (C3 A9) becomes
      // "%C3%A9".
      return byte < 0x20 || byte >= 0x80;
  }
}

}  // namespace

void TSystem::SetHintPresenter(THintPresenter presenter) {
  Presenter() = std::move(presenter);
}

void TSystem::ShowHint(const std::string& text) {
  // An empty std::function tests false, so messages go to standard error until a presenter is
  // installed.
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string TSystem::EncodeBytes(const korvanta::TGbkBytes& gbk) {
  std::string result;
  // Each byte becomes exactly three characters.
  result.reserve(gbk.FBytes.size() * 3);
  for (char byte : gbk.FBytes) AppendEscape(result, static_cast<unsigned char>(byte));
  return result;
}

std::string TSystem::EncodeUtf8Param(const std::string& text) {
  std::string result;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (NeedsEscapeInParam(byte)) {
      AppendEscape(result, byte);
    } else {
      result += c;
    }
  }
  return result;
}
