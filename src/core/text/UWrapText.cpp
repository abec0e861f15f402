/*
 * Fills words into lines: WrapText splits a text at spaces, dropping the empty pieces that runs of
 * spaces leave, and hands the words to WrapWords, which fills each line greedily.
 */
#include "text/UWrapText.h"

#include <sstream>

namespace korvanta {

std::string WrapWords(const std::vector<std::string>& words, std::size_t width,
                      const std::string& indent) {
  std::string text;
  std::string line;
  bool lineHasWord = false;
  for (const std::string& word : words) {
    // With width 10, "aaaa" then "bbbbbb" needs 4 + 1 + 6 = 11, so "bbbbbb" starts a new line;
    // lineHasWord lets an overlong word stand alone.
    if (lineHasWord && line.size() + 1 + word.size() > width) {
      text += line + "\n";
      line = indent;
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  if (lineHasWord) text += line + "\n";
  return text;
}

std::string WrapText(const std::string& text, std::size_t width) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word, ' ');) {
    if (!word.empty()) words.push_back(word);
  }
  return WrapWords(words, width);
}

}  // namespace korvanta
