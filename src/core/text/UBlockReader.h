// TBlockReader: the row loop of a site run. Next() gives, call after call,
// exactly what TStringPlus::CutBlock(text, startMarker, openTag, closeTag, TSource::kRemoveSpan)
// would give on the text as the earlier calls left it, an empty text at the
// end. CutBlock removes each block from the text, moving everything after it,
// so a page of n rows costs n times its length; the reader leaves the text
// in place and reads on from the end of the last block, so a page costs its
// length.
#pragma once

#include <cstddef>
#include <string>

class TBlockReader {
 public:
  TBlockReader(std::string text, std::string startMarker, std::string openTag,
               std::string closeTag);

  // Returns the next block, or an empty text when there is none (then and
  // on every later call).
  std::string Next();

 private:
  // Where the start marker of the next block begins: in FKept when it runs
  // across the place the last block was taken from, else in FText.
  struct TStart {
    bool FInKept = false;
    std::size_t FAt = std::string::npos;  // position in FKept or in FText
  };
  TStart FindStart() const;

  // The text CutBlock would hold now is FKept followed by FText from FNext:
  // FKept holds the bytes that stood before the blocks taken so far.
  std::string FText;
  std::size_t FNext = 0;
  std::string FKept;
  std::string FStartMarker;
  std::string FOpenTag;
  std::string FCloseTag;
};
