#include "text/internal/UByteSearch.h"

#include <string.h>

#include <array>

namespace {

// From this length on, memmem's skips pay for its set-up.
constexpr std::size_t kSkippingLength = 8;

// How common each byte is in the pages the program reads (markup, Latin
// words, Chinese text), higher for more common. A short marker is looked for by
// its least common byte, which stops the scan far less often than its
// first byte, nearly always "<", would.
constexpr std::array<unsigned char, 256> CommonnessTable() {
  // From the most common down.
  constexpr const char kCommon[] = " \"<>=/etaoinsrdlchpm\t\n\r:._-;0123456789ufgbywkv";
  std::array<unsigned char, 256> table{};
  constexpr std::size_t count = sizeof(kCommon) - 1;
  for (std::size_t i = 0; i < count; ++i) {
    table[static_cast<unsigned char>(kCommon[i])] = static_cast<unsigned char>(count + 1 - i);
  }
  return table;
}
constexpr std::array<unsigned char, 256> kCommonness = CommonnessTable();

// Returns the position in part of its least common byte.
std::size_t RarestByte(const std::string& part) {
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (kCommonness[static_cast<unsigned char>(part[i])] <
        kCommonness[static_cast<unsigned char>(part[rarest])]) {
      rarest = i;
    }
  }
  return rarest;
}

}  // namespace

namespace text_internal {

std::size_t FindBytes(const std::string& text, const std::string& part, std::size_t from) {
  if (part.empty() || from > text.size() || part.size() > text.size() - from) {
    return text.find(part, from);
  }
  const char* bytes = text.data();
  if (part.size() >= kSkippingLength) {
    const void* at = memmem(bytes + from, text.size() - from, part.data(), part.size());
    return at == nullptr ? std::string::npos : static_cast<const char*>(at) - bytes;
  }
  // The least common byte is at offset in part: a match at i has it at
  // i + offset, so only those places are compared.
  const std::size_t offset = RarestByte(part);
  const char rare = part[offset];
  const std::size_t last = text.size() - part.size();  // the last place a match can start
  std::size_t i = from;
  while (i <= last) {
    const void* hit = memchr(bytes + i + offset, rare, last - i + 1);
    if (hit == nullptr) break;
    i = static_cast<const char*>(hit) - bytes - offset;
    if (memcmp(bytes + i, part.data(), part.size()) == 0) return i;
    ++i;
  }
  return std::string::npos;
}

}  // namespace text_internal
