// Code page conversions between GBK (Windows code page 936), UTF-16 and UTF-8.
// A character GBK cannot hold becomes "?". The program's own texts are GBK.
// Each thread uses iconv conversions of its own, so calls may run on any
// thread; a system whose iconv lacks GBK makes them throw std::runtime_error.
#pragma once

#include <string>

namespace korvanta {

// Returns the UTF-16 text of a GBK text; an undecodable byte becomes U+FFFD.
std::u16string GbkToUtf16(const std::string& gbk);

// Returns the GBK text of a UTF-16 text; characters GBK lacks become "?".
std::string Utf16ToGbk(const std::u16string& text);

// Returns the UTF-8 text of a GBK text.
std::string GbkToUtf8(const std::string& gbk);

// Returns the GBK text of a UTF-8 text; characters GBK lacks and broken
// sequences become "?".
std::string Utf8ToGbk(const std::string& utf8);

// Decodes a fetched body as the fetcher does: one-byte characters below 0x80,
// two- or three-byte forms chosen by bit 0x20 of the lead byte, overlong forms
// accepted. Returns false (and an empty text) for any broken form, which
// includes every four-byte form.
bool DecodeFetchedUtf8(const std::string& bytes, std::u16string& text);

// Returns the GBK bytes of one of the program's own UTF-8 source literals.
std::string Gbk(const char* utf8Literal);

}  // namespace korvanta
