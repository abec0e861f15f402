#include "actions/USavedList.h"

#include <algorithm>

#include "pages/UHtmlText.h"

namespace korvanta {

namespace {

// Returns text with each line end (CR LF, lone CR, lone LF) replaced by lineEnd.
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

std::string SaveBlock(const TCard& card) {
  static const std::string rule = std::string(20, '-') + "\r\n";
  static const std::string source = u8"来源网站：";
  static const std::string company = u8" 公司名称：";
  static const std::string title = u8"职位名称：";
  static const std::string date = u8" 发布日期：";
  static const std::string prompt =
      std::string(u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由") + "\r\n";
  // The link goes where the site's own link went.
  const std::string address = LinkAddress(card.FUrl);
  const std::string url = EscapeHtml(address);
  const std::string link =
      IsWebUrl(address) ? "<a href=\"" + url + "\" target=\"_blank\">" + url + "</a>" : url;
  // The lines are read as the card shows them, so they are joined first: a
  // reference is read the same way across the whole line.
  return rule + link + "\r\n" + ShownCardText(source + card.FSite + company + card.FCompany) +
         "\r\n" + ShownCardText(title + card.FTitle + date + card.FDate) + "\r\n" + prompt +
         "\r\n" + rule;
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
