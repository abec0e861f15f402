// TStringPlus: the text cutting toolkit. Every value the program takes out of
// a page is cut between literal markers; there is no HTML parser.
//
// Texts are UTF-8. Searches compare bytes exactly; as texts, markers and
// words are whole UTF-8 characters, a match never begins or ends inside a
// character. Word search (SuffixEach and the space replacement of
// SplitDelimited) treats a zero byte as the end of the text. No operation reports an error:
// when nothing is found the result is empty and the source is unchanged.
#pragma once

#include <string>
#include <vector>

// Which of its two markers a cut keeps around the span between them.
enum class TMarkers { kBoth, kStartOnly, kEndOnly, kNeither };

// Whether a cut leaves its source as it is or removes the span it returns.
enum class TSource { kKeep, kRemoveSpan };

class TStringPlus {
 public:
  // Cuts the span from the first startMarker to the first endMarker after it.
  // markers says which markers the span includes; with TSource::kRemoveSpan
  // the returned span is removed from source. A markers value outside the
  // four gives an empty text and leaves source unchanged.
  std::string CutBetween(std::string& source, const std::string& startMarker,
                         const std::string& endMarker, TMarkers markers, TSource action);

  // Finds endMarker backwards from the first anchor (or, with an empty anchor,
  // the first endMarker of the text), then the nearest startMarker before it,
  // and cuts between them as CutBetween does.
  std::string CutBackward(std::string& source, const std::string& anchor,
                          const std::string& endMarker, const std::string& startMarker,
                          TMarkers markers, TSource action);

  // Cuts the balanced block that begins at the first startMarker and ends
  // with the closeTag that closes it, counting nested openTags.
  std::string CutBlock(std::string& source, const std::string& startMarker,
                       const std::string& openTag, const std::string& closeTag, TSource action);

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
