// TStringPlus: the text cutting toolkit. Every value the program takes out of
// a page is cut between literal markers; there is no HTML parser.
//
// Texts are GBK byte strings. Marker search compares bytes exactly and may
// match inside a double-byte character; word search (SuffixEach and the space
// replacement of SplitDelimited) only matches on character boundaries and
// treats a zero byte as the end of the text. No operation reports an error:
// when nothing is found the result is empty and the source is unchanged.
#pragma once

#include <string>
#include <vector>

class TStringPlus {
 public:
  // Cuts the span from the first startMarker to the first endMarker after it.
  // mode 0: both markers included; 1: start only; 2: end only; 3: neither.
  // With deleteFlag 1 the returned span is removed from source. A mode
  // outside 0..3 gives an empty text and leaves source unchanged.
  std::string CutBetween(std::string& source, const std::string& startMarker,
                         const std::string& endMarker, int mode, int deleteFlag);

  // Finds endMarker backwards from the first anchor (or, with an empty anchor,
  // the first endMarker of the text), then the nearest startMarker before it,
  // and cuts between them with the modes of CutBetween.
  std::string CutBackward(std::string& source, const std::string& anchor,
                          const std::string& endMarker, const std::string& startMarker, int mode,
                          int deleteFlag);

  // Cuts the balanced block that begins at the first startMarker and ends
  // with the closeTag that closes it, counting nested openTags.
  std::string CutBlock(std::string& source, const std::string& startMarker,
                       const std::string& openTag, const std::string& closeTag, int deleteFlag);

  // Returns text without tags; an unclosed "<" drops the rest of the text.
  std::string StripTags(const std::string& text);

  // Returns true when part occurs in text; false when either is empty.
  bool Contains(const std::string& text, const std::string& part);

  // Splits text at delimiter, at TAB, CR and LF, reading quoted items;
  // spaces come back as "#". A quoted item without its closing quote runs to
  // the end of the text.
  std::vector<std::string> SplitDelimited(const std::string& text, char delimiter);

  // Inserts suffix after every occurrence of each word, word by word in list order.
  void SuffixEach(std::string& text, const std::vector<std::string>& words,
                  const std::string& suffix);
};
