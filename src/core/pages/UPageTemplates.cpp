// The two pages TPageTemplates generates. Each is one line: pieces joined with
// nothing between them, each piece with its own leading whitespace (which the
// browser ignores).
#include <initializer_list>

#include "pages/UPageNames.h"
#include "pages/UPagePieces.h"
#include "pages/UPageTemplates.h"
#include "search/USites.h"

namespace {

using namespace page_names;

// Concatenates the pieces in list order with nothing between them, so each piece's own leading
// whitespace is all the spacing the page gets; an empty list gives an empty string.
std::string Join(std::initializer_list<std::string> pieces) {
  std::string page;
  for (const std::string& piece : pieces) page += piece;
  return page;
}

// One settings row per site: checkbox, site name and the page-count input.
// The inputs of the first two rows end in "/>", those of the later ones in " />".
std::string SiteRows() {
  // Grows by one table row per site, in the order Sites() yields them; with no sites it stays
  // empty and the settings table keeps only its city, keyword and command rows.
  std::string rows;
  // Counts the rows already written; the post-increment test gives the first two rows "/>" and
  // every later one " />", so with five sites rows 1 and 2 end "/>" and rows 3 to 5 end " />".
  int row = 0;
  // A row's checkbox id is kSiteCheckPrefix plus site.FId and its page-count input id is
  // kSiteCountPrefix plus site.FId, so the rows' ids stay apart as long as the FIds differ; each
  // count input starts at 1.
  for (const TJobSite& site : Sites()) {
    rows += Spaces(20) + "<tr><td class=\"tdleft\"><input id=\"" + kSiteCheckPrefix + site.FId +
            "\" type=\"checkbox\" aria-label=\"" + site.FSiteName + "\" />&nbsp;" + site.FSiteName +
            "&nbsp;" + u8"页数：" + "</td><td class=\"tdmiddle\"><input id=\"" + kSiteCountPrefix +
            site.FId + "\" type=\"text\" aria-label=\"" + site.FSiteName + std::string(u8"页数") +
            "\" style=\"width:90%\" value=\"1\"" + (row++ < 2 ? "/>" : " />") +
            "</td><td>&nbsp;</td>" + Spaces(20) + "</tr>";
  }
  return rows;
}

// Lays out the search page in document order: the search head, the settings table inside the
// full-page layout cell, the hidden result panel with a sample card 1, a hidden input holding the
// card index, and then, after the closing body tag, the script. The link handlers either fill the
// city or keyword input or navigate to kCommandUrl plus a command name; the card links first write
// their card number into the hidden card-index input, so the command can tell which card was
// meant.
std::string BuildSearchPage() {
  const TPagePieces& p = PagePieces();
  // The script comes after every element it looks up: its top-level addEventListener calls run as
  // the browser reaches them, and placed before the city and keyword inputs their getElementById
  // would return null and the calls would throw.
  return Join({
      p.FSearchPageStart,
      Spaces(4) + std::string(u8"<!--div id=\"waitTip\" class=\"leftTop\" style=\"display:none;\">"
                              u8"请等待，正在处理中。。。</div-->"),
      Tabs(1) + Spaces(3) + "<!--div style=\"height:50;\"></div-->",
      p.FLayoutTableStart,
      p.FLayoutRowStart,
      p.FLayoutCellStart,
      // The settings table: city row, keyword row, five site rows, command row.
      Spaces(16) + "<table id=\"sheZhiTbl\" cellpadding=\"2px\" cellspacing=\"1px\" "
                   "style=\"width:80%;background-color:#AAAAAA;\">",
      Spaces(20) + "<tr>",
      Spaces(24) + u8"<td class=\"tdleft\">城市名称：</td>",
      Spaces(24) + "<td class=\"tdmiddle\"><input id=\"" + kCityInput + "\" type=\"text\" " +
          std::string(u8"aria-label=\"城市名称\"") + " style=\"width:90%\" /></td>",
      Spaces(24) + std::string(u8"<td align=\"left\">热门城市：<a href=\"javascript:void(null)\" "
                               u8"onclick=\"quick('北京');\" >北京</a>"),
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quick('上海');\">上海</a>",
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quick('广州');\">广州</a>",
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quick('深圳');\">深圳</a></td>",
      Spaces(20) + "</tr>",
      Spaces(20) + "<tr>",
      Spaces(24) + u8"<td class=\"tdleft\">职位关键字：</td>",
      Spaces(24) + "<td class=\"tdmiddle\"><input id=\"" + kKeywordInput + "\" type=\"text\" " +
          std::string(u8"aria-label=\"职位关键字\"") + " style=\"width:90%\" /></td>",
      Spaces(24) +
          std::string(u8"<td align=\"left\">热门职位关键字：<a href=\"javascript:void(null)\" "
                      u8"onclick=\"quickZhiWei('销售');\" >销售</a>"),
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('会计');\">会计</a>",
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('行政');\">行政</a>",
      "&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('java');\">java</a>",
      "&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('php');\">php</a>",
      u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('采购');\">采购</a>",
      std::string(
          u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('咨询');\">咨询</a>"
          u8"</td>"),
      Spaces(20) + "</tr>",
      SiteRows(),
      Spaces(20) + "<tr><td align=\"center\" colspan=\"3\"><a href=\"javascript:void(null)\" " +
          "onclick=\"sendCommand('" + kSearchCommand + "');\">" + u8"开始搜索" + "</a>",
      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"javascript:void(null)\" "
      "onclick=\"sendCommand('" +
          std::string(kHelpCommand) + "');\">" + u8"系统说明" + "</a></tr>",
      Spaces(16) + "</table>",
      // The result panel, hidden until the first search, with a sample card 1
      // in the form the search worker gives its cards.
      p.FResultPanelOpen + " style=\"display:none;\">",
      p.FSpacer,
      p.FCardStart,
      Spaces(24) + "<span id=\"" + kCardUrlPrefix + "1\" style=\"display:none\">" +
          "http://jobs.example.com/</span>",
      Spaces(24) + "<a id=\"" + kQuickViewLinkPrefix + "1\" href=\"javascript:void(null)\" " +
          "onclick=\"sendCommand2(1, '" + kQuickViewCommand + "');\">" + u8"快速查看" +
          "</a>&nbsp;",
      Tabs(6) + Spaces(13) + "<a id=\"" + kExploreLinkPrefix +
          "1\" href=\"javascript:void(null)\" " + "onclick=\"sendCommand2(1, '" + kExploreCommand +
          "');\" >" + u8"浏览器查看" + "</a>&nbsp;",
      Spaces(24) + "<a id=\"" + kSaveLinkPrefix + "1\" href=\"javascript:void(null)\" " +
          "onclick=\"sendCommand2(1, '" + kSaveCommand + "');\" >" + u8"保存" + "</a><br/>",
      Spaces(24) + "<span id=\"" + kCardSourcePrefix + "1\">" +
          std::string(u8"来源网站：XXXX 公司名称：XXXX") + "</span><br/><span id=\"" +
          kCardTitlePrefix + "1\">" + u8"职位名称：XXXX 发布日期：XXXX" + "</span>",
      p.FCardEnd,
      p.FPanelEnd,
      Spaces(9) + Tabs(3) + Spaces(1) + "<input type=\"hidden\" id=\"" + kCardIndex +
          "\" value=\"XXXX\"/>",
      p.FLayoutCellEnd,
      p.FLayoutRowEnd,
      p.FLayoutTableEnd,
      p.FBodyEnd,
      // The page's functions; each link calls one of them from its click handler.
      p.FScriptStart,
      Tabs(1) + "function quick(city){",
      Tabs(2) + "var cityInput = document.getElementById('" + kCityInput + "');",
      Tabs(2) + "cityInput.value = city;",
      Tabs(1) + "}",
      Tabs(1) + "function quickZhiWei(pos){",
      Tabs(2) + "var zhiWeiGJZ = document.getElementById('" + kKeywordInput + "');",
      Tabs(2) + "zhiWeiGJZ.value = pos;",
      Tabs(1) + "}",
      Tabs(1) + "function sendCommand(command){",
      Tabs(2) + "location.href = '" + kCommandUrl + "' + command;",
      Tabs(1) + "}",
      Tabs(1) + "function sendCommand2(num, command){",
      Tabs(2) + "document.getElementById('" + kCardIndex + "').value = num;",
      Tabs(2) + "location.href = '" + kCommandUrl + "' + command;",
      Tabs(1) + "}",
      // Enter in the city or keyword input starts the search.
      Tabs(1) + "function searchOnEnter(event){",
      Tabs(2) + "if (event.key == 'Enter') sendCommand('" + kSearchCommand + "');",
      Tabs(1) + "}",
      Tabs(1) + "document.getElementById('" + kCityInput +
          "').addEventListener('keydown', searchOnEnter);",
      Tabs(1) + "document.getElementById('" + kKeywordInput +
          "').addEventListener('keydown', searchOnEnter);",
      // A same-job mark's link: the other card scrolled to and highlighted a while.
      Tabs(1) + "function showCard(num){",
      Tabs(2) + "var card = document.getElementById('" + kCardPanelPrefix + "' + num);",
      Tabs(2) + "if (!card) return;",
      Tabs(2) + "card.scrollIntoView({block: 'center'});",
      Tabs(2) + "card.classList.add('cardShown');",
      Tabs(2) + "setTimeout(function(){ card.classList.remove('cardShown'); }, 2000);",
      Tabs(1) + "}",
      p.FScriptEnd,
      p.FHtmlEnd,
  });
}

// The upgrade page has no closing body tag and nothing to click.
std::string BuildUpgradePage() {
  // Builds its head from the shared pieces without FStyle or the search style, so the text is
  // styled only by the body tag's inline style; the page goes straight from its one bold line to
  // the html end tag.
  const TPagePieces& p = PagePieces();
  return Join({
      p.FHtmlStart,
      p.FHeadStart,
      p.FTitle,
      p.FMetaCharset,
      p.FScriptStart,
      p.FNoContextMenu,
      p.FScriptEnd,
      p.FHeadEnd,
      "<body style=\"background-color:#FFFFFF;font-size:20px;\" oncontextmenu=\"return false\">",
      u8"<b>系统提示：请升级。</b>",
      p.FHtmlEnd,
  });
}

}  // namespace

// The page is built once, on the first call from any instance, under C++'s thread-safe static
// initialisation; each call then returns a copy of that one string, so every TPageTemplates object
// gives the same page.
std::string TPageTemplates::SearchPageHtml() const {
  static const std::string page = BuildSearchPage();
  return page;
}

// Built once on first call like the search page, and returned by copy.
std::string TPageTemplates::UpgradePageHtml() const {
  static const std::string page = BuildUpgradePage();
  return page;
}
