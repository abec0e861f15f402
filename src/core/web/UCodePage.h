// The code pages at the program's edges. Inside, text is UTF-8; GBK (Windows
// code page 936) is only what a GBK site sends and is sent, and the bytes of
// the exported saved list. Each thread uses iconv conversions of its own, so
// calls may run on any thread; a system whose iconv lacks GBK makes them throw
// std::runtime_error.
#pragma once

#include <string>

namespace korvanta {

// Bytes in GBK. Text crosses into and out of them only through the
// conversions below.
struct TGbkBytes {
  std::string FBytes;
};

// What GbkFromUtf8 writes for a character GBK lacks.
enum class TGbkLacking {
  kQuestionMark,      // "?"
  kNumericReference,  // an HTML numeric character reference, "&#128512;"
};

// Returns the UTF-8 text of GBK bytes; an undecodable byte becomes U+FFFD.
std::string Utf8FromGbk(const TGbkBytes& gbk);

// Returns the GBK bytes of a UTF-8 text; a character GBK lacks (and each byte
// of a broken sequence) is written as lacking says.
TGbkBytes GbkFromUtf8(const std::string& utf8, TGbkLacking lacking);

// Decodes a fetched body as the fetcher does into UTF-8 text: one-byte
// characters below 0x80, two- or three-byte forms chosen by bit 0x20 of the
// lead byte with overlong forms accepted, and four-byte forms of lead bytes
// 0xF0 to 0xF7 up to U+10FFFF. A surrogate becomes U+FFFD. Returns false
// (and an empty text) for any broken form.
bool DecodeFetchedUtf8(const std::string& bytes, std::string& text);

}  // namespace korvanta
