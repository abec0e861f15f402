#include "text/UStringPlus.h"

#include <cstddef>

#include "text/internal/UBlockScan.h"
#include "text/internal/UByteSearch.h"

using text_internal::FindBlockClose;
using text_internal::FindBytes;

namespace {

// Returns the bytes of source from first up to, not including, last; with
// TSource::kRemoveSpan they are also removed from source.
std::string TakeSpan(std::string& source, std::size_t first, std::size_t last, TSource action) {
  std::string span = source.substr(first, last - first);
  if (action == TSource::kRemoveSpan) source.erase(first, last - first);
  return span;
}

// Returns the span between a start marker found at start and an end marker
// found at end, chosen by markers (see CutBetween). A value outside the four
// gives an empty text and leaves source unchanged; no caller passes one.
std::string TakeMarkedSpan(std::string& source, std::size_t start, std::size_t startLength,
                           std::size_t end, std::size_t endLength, TMarkers markers,
                           TSource action) {
  switch (markers) {
    case TMarkers::kBoth:
      return TakeSpan(source, start, end + endLength, action);
    case TMarkers::kStartOnly:
      return TakeSpan(source, start, end, action);
    case TMarkers::kEndOnly:
      return TakeSpan(source, start + startLength, end + endLength, action);
    case TMarkers::kNeither:
      return TakeSpan(source, start + startLength, end, action);
    default:
      return std::string();
  }
}

// Returns where the text ends for word search: at its first zero byte, or
// after its last byte.
std::size_t WordSearchEnd(const std::string& text) {
  const std::size_t zero = text.find('\0');
  return zero == std::string::npos ? text.size() : zero;
}

// Returns text with every word-search occurrence of word replaced: nothing at
// or after the first zero byte is found, and the scan resumes after each match.
std::string ReplaceWord(const std::string& text, const std::string& word,
                        const std::string& replacement) {
  if (word.empty()) return text;
  const std::size_t limit = WordSearchEnd(text);
  std::string result;
  std::size_t copied = 0;
  while (copied < limit) {
    const std::size_t match = FindBytes(text, word, copied);
    if (match == std::string::npos || match + word.size() > limit) break;
    result.append(text, copied, match - copied);
    result += replacement;
    copied = match + word.size();
  }
  result.append(text, copied, std::string::npos);
  return result;
}

bool IsBlank(char byte) {
  const unsigned char value = static_cast<unsigned char>(byte);
  return value >= 0x01 && value <= 0x20;
}

}  // namespace

std::string TStringPlus::CutBetween(std::string& source, const std::string& startMarker,
                                    const std::string& endMarker, TMarkers markers,
                                    TSource action) {
  if (startMarker.empty()) return std::string();
  const std::size_t start = FindBytes(source, startMarker);
  if (start == std::string::npos) return std::string();
  const std::size_t end = FindBytes(source, endMarker, start + startMarker.size());
  if (end == std::string::npos) return std::string();
  return TakeMarkedSpan(source, start, startMarker.size(), end, endMarker.size(), markers, action);
}

std::string TStringPlus::CutBackward(std::string& source, const std::string& anchor,
                                     const std::string& endMarker, const std::string& startMarker,
                                     TMarkers markers, TSource action) {
  std::size_t end;
  if (anchor.empty()) {
    if (endMarker.empty()) return std::string();
    end = FindBytes(source, endMarker);
  } else {
    // The end marker must end before the anchor begins.
    const std::size_t anchorAt = FindBytes(source, anchor);
    if (anchorAt == std::string::npos || anchorAt < endMarker.size()) return std::string();
    end = source.rfind(endMarker, anchorAt - endMarker.size());
  }
  if (end == std::string::npos || end < startMarker.size()) return std::string();
  // Likewise the start marker must end before the end marker begins.
  const std::size_t start = source.rfind(startMarker, end - startMarker.size());
  if (start == std::string::npos) return std::string();
  return TakeMarkedSpan(source, start, startMarker.size(), end, endMarker.size(), markers, action);
}

std::string TStringPlus::CutBlock(std::string& source, const std::string& startMarker,
                                  const std::string& openTag, const std::string& closeTag,
                                  TSource action) {
  if (startMarker.empty()) return std::string();
  const std::size_t start = FindBytes(source, startMarker);
  if (start == std::string::npos) return std::string();
  const std::size_t close = FindBlockClose(source, start + startMarker.size(), openTag, closeTag);
  if (close == std::string::npos) return std::string();
  return TakeSpan(source, start, close + closeTag.size(), action);
}

std::string TStringPlus::StripTags(const std::string& text) {
  // Removing the first tag and searching again from the start only ever
  // finds the next "<" after the removed tag, so one pass gives the same.
  std::string result;
  std::size_t i = 0;
  while (true) {
    const std::size_t open = text.find('<', i);
    if (open == std::string::npos) {
      result.append(text, i, std::string::npos);
      break;
    }
    result.append(text, i, open - i);
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string::npos) break;  // an unclosed "<" drops the rest
    i = close + 1;
  }
  return result;
}

bool TStringPlus::Contains(const std::string& text, const std::string& part) {
  return !text.empty() && !part.empty() && FindBytes(text, part) != std::string::npos;
}

std::vector<std::string> TStringPlus::SplitDelimited(const std::string& text, char delimiter) {
  const std::string s = ReplaceWord(text, " ", "#");
  const std::size_t end = WordSearchEnd(s);
  auto skipBlanks = [&](std::size_t& i) {
    while (i < end && IsBlank(s[i])) ++i;
  };

  std::vector<std::string> items;
  std::size_t i = 0;
  skipBlanks(i);
  while (i < end) {
    std::string item;
    if (s[i] == '"') {
      // A quoted item without a closing quote runs to the end of the text.
      ++i;
      while (i < end) {
        if (s[i] != '"') {
          item += s[i++];
        } else if (i + 1 < end && s[i + 1] == '"') {
          item += '"';
          i += 2;
        } else {
          ++i;
          break;
        }
      }
    } else {
      const std::size_t first = i;
      while (i < end && s[i] != delimiter && !IsBlank(s[i])) ++i;
      item = s.substr(first, i - first);
    }
    items.push_back(item);
    skipBlanks(i);
    if (i < end && s[i] == delimiter) {
      if (i + 1 == end) items.emplace_back();
      ++i;
      skipBlanks(i);
    }
  }
  return items;
}

void TStringPlus::SuffixEach(std::string& text, const std::vector<std::string>& words,
                             const std::string& suffix) {
  for (const std::string& word : words) {
    if (!word.empty()) text = ReplaceWord(text, word, word + suffix);
  }
}
