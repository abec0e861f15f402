// SuffixEach against its definition: word by word, the text is walked byte
// by byte up to its first zero byte, and the suffix is put after every
// occurrence of the word; the scan goes on after the occurrence. Input: word-count byte (1 to 4
// words), suffix, 0xFF, the words each followed by 0xFF, the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "text/UStringPlus.h"

namespace {

std::string SuffixOne(const std::string& text, const std::string& word, const std::string& suffix) {
  if (word.empty()) return text;
  const std::size_t limit = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  std::string result;
  std::size_t i = 0;
  while (i < limit) {
    if (i + word.size() <= limit && text.compare(i, word.size(), word) == 0) {
      result += word + suffix;
      i += word.size();
      continue;
    }
    result += text[i++];
  }
  return result + text.substr(limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t wordCount = data[0] % 4 + 1;
  const auto fields = SplitFields(data + 1, size - 1, wordCount + 2);
  const std::string& suffix = fields[0];
  const std::vector<std::string> words(fields.begin() + 1, fields.end() - 1);
  const std::string& before = fields.back();

  std::string text = before;
  TStringPlus().SuffixEach(text, words, suffix);

  std::string expected = before;
  for (const std::string& word : words) expected = SuffixOne(expected, word, suffix);
  FUZZ_CHECK(text == expected, "expected " + Show(expected) + ", got " + Show(text));
  const std::size_t zero = before.find('\0');
  if (zero != std::string::npos) {
    FUZZ_CHECK(text.size() >= before.size() - zero &&
                   text.compare(text.size() - (before.size() - zero), std::string::npos, before,
                                zero, std::string::npos) == 0,
               "the text after the zero byte changed");
  }
  return 0;
}
