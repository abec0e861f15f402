// EncodeBytes: three bytes out for every byte in, each "%" and two uppercase
// hex digits that give back the byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "web/USystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kHex = "0123456789ABCDEF";
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The braced argument hands EncodeBytes the whole input as one text, zero bytes included.
  const std::string encoded = TSystem().EncodeBytes({text});

  // The loop reads up to encoded[3 * i + 2], which lies inside the output only when it holds
  // exactly three bytes per input byte.
  FUZZ_CHECK(encoded.size() == 3 * text.size(), "length " + std::to_string(encoded.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // kHex holds only uppercase digits, so a lowercase digit gives npos and fails the next check.
    const std::size_t high = kHex.find(encoded[3 * i + 1]);
    const std::size_t low = kHex.find(encoded[3 * i + 2]);
    FUZZ_CHECK(encoded[3 * i] == '%' && high != std::string::npos && low != std::string::npos,
               "not an escape at " + std::to_string(3 * i) + ": " + Show(encoded));
    // For example, byte 0xAF comes out as "%AF": 'A' sits at 10 and 'F' at 15, and 10 * 16 + 15 =
    // 175 = 0xAF.
    FUZZ_CHECK(static_cast<unsigned char>(text[i]) == high * 16 + low,
               "escape " + std::to_string(i) + " gives another byte");
  }
  return 0;
}
