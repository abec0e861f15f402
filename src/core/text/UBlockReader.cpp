#include "text/UBlockReader.h"

#include <algorithm>
#include <utility>

#include "text/internal/UBlockScan.h"
#include "text/internal/UByteSearch.h"

using text_internal::FindBlockClose;
using text_internal::FindBytes;

TBlockReader::TBlockReader(std::string text, std::string startMarker, std::string openTag,
                           std::string closeTag)
    : FText(std::move(text)),
      FStartMarker(std::move(startMarker)),
      FOpenTag(std::move(openTag)),
      FCloseTag(std::move(closeTag)) {}

TBlockReader::TStart TBlockReader::FindStart() const {
  // FKept holds no whole start marker (it ends where the first one began),
  // but taking a block out joins its last bytes to the text after the block,
  // and the two may spell one. Such a marker is the first of the text.
  const std::size_t tail = std::min(FKept.size(), FStartMarker.size() - 1);
  if (tail > 0) {
    const std::string joint =
        FKept.substr(FKept.size() - tail) + FText.substr(FNext, FStartMarker.size() - 1);
    const std::size_t at = joint.find(FStartMarker);
    if (at < tail) return {true, FKept.size() - tail + at};
  }
  return {false, FindBytes(FText, FStartMarker, FNext)};
}

std::string TBlockReader::Next() {
  if (FStartMarker.empty()) return std::string();
  const TStart start = FindStart();
  if (start.FAt == std::string::npos) return std::string();
  // The block's inside begins after the marker, always in FText.
  const std::size_t inside = start.FInKept
                                 ? FNext + FStartMarker.size() - (FKept.size() - start.FAt)
                                 : start.FAt + FStartMarker.size();
  const std::size_t close = FindBlockClose(FText, inside, FOpenTag, FCloseTag);
  if (close == std::string::npos) return std::string();
  const std::size_t end = close + FCloseTag.size();

  std::string block;
  if (start.FInKept) {
    block = FKept.substr(start.FAt);
    block.append(FText, FNext, end - FNext);
    FKept.erase(start.FAt);
  } else {
    block = FText.substr(start.FAt, end - start.FAt);
    FKept.append(FText, FNext, start.FAt - FNext);
  }
  FNext = end;
  return block;
}
