#include "text/internal/UBlockScan.h"

#include "text/internal/UByteSearch.h"

namespace text_internal {

std::size_t FindBlockClose(const std::string& text, std::size_t from, const std::string& openTag,
                           const std::string& closeTag) {
  // Equivalent to testing the open tag, then the close tag, at every byte
  // from on, but jumps from one occurrence to the next.
  const std::size_t size = text.size();
  std::size_t i = from;
  std::size_t depth = 1;
  std::size_t nextOpen = FindBytes(text, openTag, i);
  std::size_t nextClose = FindBytes(text, closeTag, i);
  while (i < size) {
    if (nextOpen < i) nextOpen = FindBytes(text, openTag, i);
    if (nextClose < i) nextClose = FindBytes(text, closeTag, i);
    i = nextOpen < nextClose ? nextOpen : nextClose;
    if (i >= size) break;  // an empty tag "occurs" at the end, which is past the scan
    if (nextOpen == i) {
      ++depth;
    } else if (depth == 1) {
      return i;
    } else {
      --depth;
    }
    ++i;
  }
  return std::string::npos;
}

}  // namespace text_internal
