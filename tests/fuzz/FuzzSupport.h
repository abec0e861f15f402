// Shared pieces of the fuzz targets: a broken property stops the run with a
// message (libFuzzer then keeps the input as a crash), inputs cut into
// fields, and byte-level checks that several targets make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Prints what failed and aborts.
[[noreturn]] void FuzzFail(const char* file, int line, const char* condition,
                           const std::string& detail);

#define FUZZ_CHECK(condition, detail)                                   \
  do {                                                                  \
    if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition, detail); \
  } while (false)

// Returns data cut into count fields: the first count - 1 each end at the
// next 0xFF byte (which no GBK or UTF-8 text holds), the last takes the rest,
// 0xFF bytes included. Missing fields are empty.
std::vector<std::string> SplitFields(const std::uint8_t* data, std::size_t size, std::size_t count);

// Returns true when text is strict UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF).
bool IsStrictUtf8(const std::string& text);

// Returns the number of times byte occurs in text.
std::size_t CountByte(const std::string& text, char byte);

// Returns a short printable picture of text for failure messages.
std::string Show(const std::string& text);

// Where a cut should have taken its span from: [FFirst, FLast) of the source
// before the cut, or nothing (FFound false).
struct TExpectedSpan {
  bool FFound = false;
  std::size_t FFirst = 0;
  std::size_t FLast = 0;
};

// Returns the span a cut takes with mode (0..3, see TStringPlus::CutBetween)
// from a start marker of startLength at start and an end marker of
// endLength at end; nothing for a mode outside 0..3.
TExpectedSpan MarkedSpan(std::size_t start, std::size_t startLength, std::size_t end,
                         std::size_t endLength, int mode);

// Checks one cut: it returned no more than its source held, exactly the
// expected span, and left the source unchanged, or (deleteFlag 1 and a span
// found) removed exactly that span.
void CheckCut(const std::string& before, const std::string& after, const std::string& result,
              const TExpectedSpan& expected, int deleteFlag);

// Returns true when marker occurs in text at position, checked byte by byte;
// an empty marker occurs at every position up to the end of the text.
bool OccursAt(const std::string& text, const std::string& marker, std::size_t position);
