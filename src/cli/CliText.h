// Text helpers of korvanta-cli's output formats. All texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Returns text as a JSON string literal, quotes included: '"' and '\' are
// escaped and every control character below 0x20 gets an escape.
std::string JsonString(const std::string& text);

// Returns text on one line: every run of spaces and control characters (C0,
// DEL, C1) becomes one space, and none is left at either end.
std::string OneLine(const std::string& text);

// Returns the number of terminal columns text takes: East Asian wide and
// full-width characters take two, combining marks none, others one.
std::size_t DisplayWidth(const std::string& text);

// Returns text whole when it takes at most width terminal columns; otherwise
// its first characters that fit in width - 1 columns, followed by "…".
std::string CutToWidth(const std::string& text, std::size_t width);

// How a table writes a time (in local time; strftime's format).
constexpr const char* kShownTime = "%Y-%m-%d %H:%M:%S";

// Returns lines as aligned columns, each line ended by '\n': columns two
// spaces apart, the first aligned to the right, no spaces at a line's end.
// REQUIRES: every line has the same number of columns.
std::string AlignedColumns(const std::vector<std::vector<std::string>>& lines);
