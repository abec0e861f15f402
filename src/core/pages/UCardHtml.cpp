#include "pages/UCardHtml.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include "pages/UHtmlText.h"
#include "pages/UPageNames.h"

using korvanta::EscapeAngles;

namespace {

// Returns the card template cut at its seventeen placeholders ("%d"
// and "%s", its only "%" signs): the eighteen literal pieces around them.
const std::vector<std::string>& CardPieces() {
  static const std::vector<std::string> kPieces = [] {
    using namespace page_names;
    // The rest of a link's id and its click handler, up to the command's name.
    const std::string link = "%d\" href=\"javascript:void(null)\" onclick=\"sendCommand2(%d, '";
    std::string pattern;
    for (const std::string& element : {
             std::string("<div id=\"") + kCardPanelPrefix + "%d\" class=\"contentPanel\">",
             std::string("<span id=\"") + kCardUrlPrefix + "%d\" style=\"display:none\">%s</span>",
             // The quick view's link names its job for a screen reader.
             std::string("<a id=\"") + kQuickViewLinkPrefix + "%d\" aria-label=\"" +
                 std::string(u8"快速查看：%s — %s") + "\" href=\"javascript:void(null)\" " +
                 "onclick=\"sendCommand2(%d, '" + kQuickViewCommand + "');\">" + u8"快速查看" +
                 "</a>&nbsp;",
             std::string("<a id=\"") + kExploreLinkPrefix + link + kExploreCommand + "');\" >" +
                 std::string(u8"浏览器查看") + "</a>&nbsp;",
             std::string("<a id=\"") + kSaveLinkPrefix + link + kSaveCommand + "');\" >" +
                 std::string(u8"保存") + "</a><br/>",
             std::string("<span id=\"") + kCardSourcePrefix + "%d\">" +
                 std::string(u8"来源网站：%s 公司名称：%s") + "</span><br/>",
             std::string("<span id=\"") + kCardTitlePrefix + "%d\">" +
                 std::string(u8"职位名称：%s 发布日期：%s") + "</span>",
             std::string("</div>"),
         }) {
      pattern += element;
    }
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == '%') {
        pieces.emplace_back();
        ++i;
      } else {
        pieces.back() += pattern[i];
      }
    }
    return pieces;
  }();
  return kPieces;
}

// Returns text as a card's quoted attribute holds it: as the card shows it
// (EscapeAngles), with its quotes written as references.
std::string AttributeText(const std::string& text) {
  std::string escaped;
  for (char c : EscapeAngles(text)) {
    if (c == '"') {
      escaped += "&quot;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string CardHtml(const TCard& card) {
  const std::string no = std::to_string(card.FNo);
  const std::string& siteName = card.FSite;
  const std::string shownUrl = EscapeAngles(card.FUrl);
  const std::string shownCompany = EscapeAngles(card.FCompany);
  const std::string shownTitle = EscapeAngles(card.FTitle);
  const std::string shownDate = EscapeAngles(card.FDate);
  const std::string namedTitle = AttributeText(card.FTitle);
  const std::string namedCompany = AttributeText(card.FCompany);
  // The placeholders in template order; values go in as they are, zero bytes included.
  const std::string* values[] = {
      &no, &no, &shownUrl, &no,       &namedTitle,   &namedCompany, &no,         &no,       &no,
      &no, &no, &no,       &siteName, &shownCompany, &no,           &shownTitle, &shownDate};
  const std::vector<std::string>& pieces = CardPieces();
  std::size_t size = pieces.back().size();
  for (std::size_t i = 0; i < std::size(values); ++i) size += pieces[i].size() + values[i]->size();
  std::string html;
  html.reserve(size);
  for (std::size_t i = 0; i < std::size(values); ++i) html.append(pieces[i]).append(*values[i]);
  html += pieces.back();
  return html;
}

std::string CardsHtml(const std::vector<TCard>& cards) {
  std::string html;
  for (const TCard& card : cards) html += CardHtml(card);
  return html;
}

std::string CardGroupsHtml(const std::vector<TCard>& cards) {
  std::string html;
  for (std::size_t first = 0; first < cards.size();) {
    std::size_t end = first + 1;
    while (end < cards.size() && end - first < kCardGroupLimit &&
           cards[end].FDate == cards[first].FDate) {
      ++end;
    }
    html += std::string("<div class=\"") + page_names::kCardGroupClass +
            "\" style=\"contain-intrinsic-size:auto " +
            std::to_string(static_cast<int>(end - first) * kCardHeightGuess) + "px\">";
    for (std::size_t i = first; i < end; ++i) html += CardHtml(cards[i]);
    html += "</div>";
    first = end;
  }
  return html;
}
