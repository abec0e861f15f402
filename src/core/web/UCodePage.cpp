#include "web/UCodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace korvanta {

namespace {

// glibc's "GBK" is Windows code page 936, including 0x80 for the euro sign.
constexpr const char* kGbk = "GBK";
constexpr const char* kUtf16 = "UTF-16LE";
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

char16_t Utf16At(const std::string& bytes, std::size_t offset) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[offset]) |
                               static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// Skips one UTF-16LE character: a surrogate pair as a whole, anything else
// as one unit.
std::size_t OneUtf16Character(const std::string& bytes, std::size_t offset) {
  if (offset + 4 <= bytes.size()) {
    const char16_t high = Utf16At(bytes, offset);
    const char16_t low = Utf16At(bytes, offset + 2);
    if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) return 4;
  }
  return 2;
}

std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += Utf16At(bytes, i);
  return text;
}

std::string ToUtf16Le(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

const std::string kReplacementUtf16Le("\xFD\xFF", 2);  // U+FFFD
const std::string kReplacementUtf8("\xEF\xBF\xBD");    // U+FFFD

bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// What GBK makes of each UTF-16 code unit that is no surrogate: its bytes
// ("?" where GBK lacks the character), asked of iconv the first time the
// unit is met and kept for the life of the process. GBK converts character
// by character, so a text converts as its units do one by one; iconv costs
// far more per call than per character. An entry holds bit 31 (asked), the
// byte count in bits 24..30 and up to three bytes below, the first highest;
// 0: not yet asked. Threads may ask for one unit at once and store the same.
std::atomic<std::uint32_t> gGbkOfUnit[0x10000];

std::uint32_t GbkOfUnit(char16_t unit) {
  std::uint32_t entry = gGbkOfUnit[unit].load(std::memory_order_relaxed);
  if (entry == 0) {
    thread_local TIconv toGbk(kGbk, kUtf16);
    const std::string bytes =
        toGbk.Convert(ToUtf16Le(std::u16string(1, unit)), "?", OneUtf16Character);
    entry = 0x80000000u | static_cast<std::uint32_t>(bytes.size()) << 24;
    for (std::size_t k = 0; k < bytes.size() && k < 3; ++k) {
      entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << (16 - 8 * k);
    }
    gGbkOfUnit[unit].store(entry, std::memory_order_relaxed);
  }
  return entry;
}

}  // namespace

std::u16string GbkToUtf16(const std::string& gbk) {
  thread_local TIconv toUtf16(kUtf16, kGbk);
  return FromUtf16Le(toUtf16.Convert(gbk, kReplacementUtf16Le, OneByte));
}

std::string Utf16ToGbk(const std::u16string& text) {
  // Written by index into room for the longest result (three bytes a unit at
  // most, see GbkOfUnit), then cut to length.
  const std::size_t size = text.size();
  std::string gbk(size * 3, '\0');
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < size) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      gbk[length++] = static_cast<char>(unit);  // ASCII: GBK writes the same byte
      ++i;
    } else if (!IsSurrogate(unit)) {
      const std::uint32_t entry = GbkOfUnit(unit);
      const std::uint32_t count = entry >> 24 & 0x7F;
      for (std::uint32_t k = 0; k < count; ++k) {
        gbk[length++] = static_cast<char>(entry >> (16 - 8 * k) & 0xFF);
      }
      ++i;
    } else {
      // GBK holds nothing beyond U+FFFF: a surrogate pair is one character
      // it lacks, and so is a surrogate alone.
      gbk[length++] = '?';
      i += IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    }
  }
  gbk.resize(length);
  return gbk;
}

std::string GbkToUtf8(const std::string& gbk) {
  // ASCII alone (a URL, a date) reads the same in both.
  if (IsAscii(gbk)) return gbk;
  thread_local TIconv toUtf8(kUtf8, kGbk);
  return toUtf8.Convert(gbk, kReplacementUtf8, OneByte);
}

std::string Utf8ToGbk(const std::string& utf8) {
  // Broken UTF-8 becomes U+FFFD first, which GBK lacks and so turns into "?".
  thread_local TIconv toUtf16(kUtf16, kUtf8);
  thread_local TIconv toGbk(kGbk, kUtf16);
  const std::string utf16 = toUtf16.Convert(utf8, kReplacementUtf16Le, OneByte);
  return toGbk.Convert(utf16, "?", OneUtf16Character);
}

bool DecodeFetchedUtf8(const std::string& bytes, std::u16string& text) {
  text.clear();
  // Written by index into room for the longest result (one unit per byte),
  // then cut to length: a page is mostly ASCII, one unit per byte.
  const std::size_t size = bytes.size();
  std::u16string decoded(size, u'\0');
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      decoded[length++] = static_cast<char16_t>(lead);
      ++i;
    } else if ((lead & 0x20) == 0) {
      if (i + 1 >= size) return false;
      const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
      if (!IsContinuation(second)) return false;
      decoded[length++] = static_cast<char16_t>((lead & 0x1F) << 6 | (second & 0x3F));
      i += 2;
    } else {
      if (i + 2 >= size) return false;
      const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
      const unsigned char third = static_cast<unsigned char>(bytes[i + 2]);
      if (!IsContinuation(second) || !IsContinuation(third)) return false;
      decoded[length++] =
          static_cast<char16_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F));
      i += 3;
    }
  }
  decoded.resize(length);
  text = std::move(decoded);
  return true;
}

std::string Gbk(const char* utf8Literal) {
  return Utf8ToGbk(utf8Literal);
}

}  // namespace korvanta
