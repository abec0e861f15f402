// One field of a CSV file as korvanta-cli and the window write them, and the
// control characters neither lets through.
#pragma once

#include <cstddef>
#include <string>

// True for the byte at text[i] that starts a C1 control character (U+0080 to
// U+009F, two bytes in UTF-8).
bool IsC1ControlAt(const std::string& text, std::size_t i);

// Returns text without its control characters (C0, DEL and C1) other
// than tab, CR and LF.
std::string WithoutControls(const std::string& text);

// Returns text as one CSV field (RFC 4180) that a spreadsheet takes
// as text: without the control characters WithoutControls drops; with a
// leading "'" when it would begin with '=', '+', '-', '@', a tab or CR (a
// formula); then quoted, with quotes doubled, when it holds a comma, a
// quote, CR or LF.
std::string CsvField(const std::string& text);
