// The limit each measurement stands beside: one glibc scan over the same
// bytes for something they do not hold, so that every byte is looked at.
#pragma once

#include <string.h>

#include <string>

// A marker-like text that no benchmark page holds.
inline constexpr char kAbsentMarker[] = "<div class=\"korvanta-absent\"";

// Returns where memmem finds kAbsentMarker in text (nullptr: nowhere).
inline const void* ScanMemmem(const std::string& text) {
  return memmem(text.data(), text.size(), kAbsentMarker, sizeof kAbsentMarker - 1);
}

// Returns where memchr finds a byte the pages never hold (nullptr: nowhere).
inline const void* ScanMemchr(const std::string& text) {
  return memchr(text.data(), '\x01', text.size());
}
