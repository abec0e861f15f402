// EncodeUtf8Param: only bytes 0x21 to 0x7F come out; every "%" starts an
// escape of two uppercase hex digits; exactly space # % * + < > and bytes
// below 0x20 or from 0x80 are escaped; undoing the escapes gives the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "web/USystem.h"

namespace {

bool MustEscape(unsigned char byte) {
  return byte < 0x20 || byte >= 0x80 || std::strchr(" #%*+<>", byte) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kHex = "0123456789ABCDEF";
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string encoded = TSystem().EncodeUtf8Param(text);

  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(encoded[i]);
    FUZZ_CHECK(byte >= 0x21 && byte <= 0x7F, "byte out of range in " + Show(encoded));
    if (byte != '%') {
      FUZZ_CHECK(!MustEscape(byte), "unescaped " + Show(std::string(1, encoded[i])));
      decoded += encoded[i];
      continue;
    }
    const std::size_t high = i + 2 < encoded.size() ? kHex.find(encoded[i + 1]) : std::string::npos;
    const std::size_t low = i + 2 < encoded.size() ? kHex.find(encoded[i + 2]) : std::string::npos;
    FUZZ_CHECK(high != std::string::npos && low != std::string::npos,
               "a \"%\" without two uppercase hex digits in " + Show(encoded));
    const unsigned char value = static_cast<unsigned char>(high * 16 + low);
    FUZZ_CHECK(MustEscape(value), "needlessly escaped byte in " + Show(encoded));
    decoded += static_cast<char>(value);
    i += 2;
  }
  FUZZ_CHECK(decoded == text, "does not decode to the UTF-8 text: " + Show(decoded));
  return 0;
}
