#include "web/UCodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "text/UUtf8.h"

namespace korvanta {

namespace {

// glibc's "GBK" is Windows code page 936, including 0x80 for the euro sign.
constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";

// An iconv conversion. Each thread keeps one per direction open for its
// lifetime (thread_local at the call sites): opening one costs more than
// converting a short text, and when the last conversion through a glibc
// module closes, glibc unloads the module and loads it again for the next.
// A handle is never shared between threads.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {
    // Missing converters mean a broken installation, not bad input.
    if (FHandle == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("no iconv conversion from ") + from + " to " + to);
    }
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts input. Where input cannot be converted (a broken sequence, or a
  // character the target lacks) appends replacement and skips
  // skipLength(input, offset) bytes of input, then goes on.
  template <typename SkipLength>
  std::string Convert(const std::string& input, const std::string& replacement,
                      SkipLength skipLength) {
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string output;
    char buffer[4096];
    std::size_t offset = 0;
    while (offset < input.size()) {
      char* in = const_cast<char*>(input.data()) + offset;
      std::size_t inLeft = input.size() - offset;
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t status = iconv(FHandle, &in, &inLeft, &out, &outLeft);
      const int error = errno;
      output.append(buffer, out - buffer);
      offset = input.size() - inLeft;
      if (status == static_cast<std::size_t>(-1) && error != E2BIG) {
        // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
        output += replacement;
        const std::size_t skip = skipLength(input, offset);
        offset += skip < input.size() - offset ? skip : input.size() - offset;
      }
    }
    return output;
  }

 private:
  iconv_t FHandle;
};

std::size_t OneByte(const std::string&, std::size_t) {
  return 1;
}

const std::string kReplacementUtf8("\xEF\xBF\xBD");  // U+FFFD

bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool IsSurrogate(char32_t character) {
  return character >= 0xD800 && character <= 0xDFFF;
}

// What GBK makes of each character of the Basic Multilingual Plane that is
// no surrogate: its bytes (none where GBK lacks the character), asked of
// iconv the first time the character is met and kept for the life of the
// process. GBK converts character by character, so a text converts as its
// characters do one by one; iconv costs far more per call than per
// character. An entry holds bit 31 (asked), the byte count in bits 24..30 and
// up to three bytes below, the first highest; 0: not yet asked. Threads may
// ask for one character at once and store the same.
std::atomic<std::uint32_t> gGbkOfCharacter[0x10000];

std::uint32_t GbkOfCharacter(char32_t character) {
  std::uint32_t entry = gGbkOfCharacter[character].load(std::memory_order_relaxed);
  if (entry == 0) {
    thread_local TIconv toGbk(kGbk, kUtf8);
    std::string utf8;
    AppendCharacter(utf8, character);
    const std::string bytes = toGbk.Convert(utf8, "", OneByte);
    entry = 0x80000000u | static_cast<std::uint32_t>(bytes.size()) << 24;
    for (std::size_t k = 0; k < bytes.size() && k < 3; ++k) {
      entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << (16 - 8 * k);
    }
    gGbkOfCharacter[character].store(entry, std::memory_order_relaxed);
  }
  return entry;
}

void AppendLacking(std::string& gbk, char32_t character, TGbkLacking lacking) {
  if (lacking == TGbkLacking::kQuestionMark) {
    gbk += '?';
  } else {
    gbk += "&#" + std::to_string(static_cast<std::uint32_t>(character)) + ';';
  }
}

}  // namespace

std::string Utf8FromGbk(const TGbkBytes& gbk) {
  // ASCII alone (a URL, a date) reads the same in both.
  if (IsAscii(gbk.FBytes)) return gbk.FBytes;
  thread_local TIconv toUtf8(kUtf8, kGbk);
  return toUtf8.Convert(gbk.FBytes, kReplacementUtf8, OneByte);
}

TGbkBytes GbkFromUtf8(const std::string& utf8, TGbkLacking lacking) {
  TGbkBytes gbk;
  gbk.FBytes.reserve(utf8.size());
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const char32_t character = NextCharacter(utf8, offset);
    if (character < 0x80) {
      gbk.FBytes += static_cast<char>(character);  // ASCII: GBK writes the same byte
      continue;
    }
    const std::uint32_t entry = character < 0x10000 ? GbkOfCharacter(character) : 0;
    const std::uint32_t count = entry >> 24 & 0x7F;
    if (count == 0) AppendLacking(gbk.FBytes, character, lacking);
    for (std::uint32_t k = 0; k < count; ++k) {
      gbk.FBytes += static_cast<char>(entry >> (16 - 8 * k) & 0xFF);
    }
  }
  return gbk;
}

bool DecodeFetchedUtf8(const std::string& bytes, std::string& text) {
  text.clear();
  const std::size_t size = bytes.size();
  // A page is mostly ASCII: the text is as long as the body, or shorter.
  std::string decoded;
  decoded.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      // A run of ASCII is copied as it stands.
      std::size_t end = i + 1;
      while (end < size && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
      decoded.append(bytes, i, end - i);
      i = end;
      continue;
    }
    char32_t character;
    std::size_t length;
    if ((lead & 0x20) == 0) {
      length = 2;
      character = lead & 0x1F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      length = 4;
      character = lead & 0x07;
    } else {
      length = 3;
      character = lead & 0x0F;
    }
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if (!IsContinuation(next)) return false;
      character = character << 6 | (next & 0x3F);
    }
    if (character > 0x10FFFF) return false;
    AppendCharacter(decoded, IsSurrogate(character) ? kReplacementCharacter : character);
    i += length;
  }
  text = std::move(decoded);
  return true;
}

}  // namespace korvanta
