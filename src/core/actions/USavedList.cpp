#include "actions/USavedList.h"

#include <algorithm>

#include "web/UCodePage.h"

namespace korvanta {

namespace {

// Returns text with each line end (CR LF, lone CR, lone LF) replaced by lineEnd.
// GBK trail bytes are 0x40 and above, so a CR or LF byte is always a line end.
std::string WithLineEnds(const std::string& text, const char* lineEnd) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      result += lineEnd;
    } else if (c == '\n') {
      result += lineEnd;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

std::string SaveBlock(const std::string& url, const std::string& sourceLine,
                      const std::string& titleLine) {
  static const std::string rule = std::string(20, '-') + "\r\n";
  static const std::string prompt =
      Gbk(u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由") + "\r\n";
  return rule + "<a href=\"" + url + "\" target=\"_blank\">" + url + "</a>\r\n" + sourceLine +
         "\r\n" + titleLine + "\r\n" + prompt + "\r\n" + rule;
}

std::string ToCrLf(const std::string& boxText) {
  return WithLineEnds(boxText, "\r\n");
}

std::string ToLf(const std::string& text) {
  return WithLineEnds(text, "\n");
}

bool NothingToExport(const std::string& savedList) {
  return std::all_of(savedList.begin(), savedList.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace korvanta
