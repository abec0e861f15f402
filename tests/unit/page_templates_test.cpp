/*
 * Checks the HTML that TPageTemplates produces. The search page is built once and shared by every
 * test through SearchPage(). Count and ExpectPiece find fragments in it and check how many times
 * each appears and the exact whitespace before it. Other tests check that the page is a single
 * line, that each element id appears once, the order of the two script blocks, that the output is
 * the same on every call, and the upgrade page byte for byte.
 */
#include "pages/UPageTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/USites.h"
#include "text/UUtf8.h"

namespace {

// The function-local static builds the page on the first call, and the reference stays valid for
// the rest of the run.
const std::string& SearchPage() {
  static const std::string page = TPageTemplates().SearchPageHtml();
  return page;
}

// The search resumes one byte after each match, so overlapping matches count: "aa" occurs 3 times
// in "aaaa". An empty part counts text.size() + 1 times.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Tabs come first, then spaces: Ws(1, 3) is "\t   ". Mixed indents are built by concatenation, as
// in Ws(0, 9) + Ws(3, 1).
std::string Ws(int tabs, int spaces) {
  return std::string(tabs, '\t') + std::string(spaces, ' ');
}

// Expects text once in page, preceded by exactly indent: the byte before the
// indent ends the previous piece and is neither a space nor a TAB.
void ExpectPiece(const std::string& page, const std::string& indent, const std::string& text) {
  SCOPED_TRACE(text);
  // Requiring exactly one match makes the find below point at the only copy.
  ASSERT_EQ(Count(page, text), 1u);
  const std::size_t at = page.find(text);
  // Keeps at - indent.size() from wrapping below zero in the substr.
  ASSERT_GE(at, indent.size());
  EXPECT_EQ(page.substr(at - indent.size(), indent.size()), indent);
  // When the text starts exactly indent.size() bytes into the page, there is no earlier byte to
  // check.
  if (at > indent.size()) {
    const char before = page[at - indent.size() - 1];
    // A blank byte here would mean the indent in the page is longer than the one given.
    EXPECT_TRUE(before != ' ' && before != '\t') << "longer indent than expected";
  }
}

TEST(PageTemplatesTest, SearchPieceKeepsItsLeadingWhitespace) {
  // An empty FIndent means the text must follow a non-blank byte directly, as where two pieces
  // share a source line.
  struct {
    std::string FIndent;
    std::string FText;
  } pieces[] = {
      {"", "<html xmlns=\"http://www.w3.org/1999/xhtml\">"},
      {Ws(0, 4), "<title></title>"},
      {Ws(1, 0), "<meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\" />"},
      {Ws(0, 4),
       ".leftTop{top:0;left:0;position:absolute;background-color:Red;color:#FFFFFF;"
       "font-weight:bold;width:40%;height:50px;}"},
      {Ws(2, 0), "document.oncontextmenu=function(){return false;}"},
      {Ws(0, 4), std::string(u8"<!--div id=\"waitTip\" class=\"leftTop\" style=\"display:none;\">"
                             u8"请等待，正在处理中。。。</div-->")},
      {Ws(1, 3), "<!--div style=\"height:50;\"></div-->"},
      {Ws(0, 16),
       "<table id=\"sheZhiTbl\" cellpadding=\"2px\" cellspacing=\"1px\" "
       "style=\"width:80%;background-color:#AAAAAA;\">"},
      {Ws(0, 24), u8"<td class=\"tdleft\">城市名称：</td>"},
      {Ws(0, 24), std::string(u8"<td align=\"left\">热门城市：<a href=\"javascript:void(null)\" "
                              u8"onclick=\"quick('北京');\" >北京</a>")},
      {"", std::string(u8"&nbsp;<a href=\"javascript:void(null)\" onclick=\"quickZhiWei('咨询');\">"
                       u8"咨询</a></td>")},
      {Ws(0, 24), std::string(u8"<td class=\"tdmiddle\"><input id=\"city\" type=\"text\" "
                              u8"aria-label=\"城市名称\" style=\"width:90%\" /></td>")},
      {Ws(0, 20),
       std::string(u8"<tr><td class=\"tdleft\"><input id=\"chkChinahr\" type=\"checkbox\" "
                   u8"aria-label=\"中华英才\" />&nbsp;中华英才&nbsp;页数：</td><td "
                   u8"class=\"tdmiddle\"><input id=\"txtChinahr\" type=\"text\" "
                   u8"aria-label=\"中华英才页数\" style=\"width:90%\" value=\"1\"/></td>"
                   u8"<td>&nbsp;</td>")},
      {Ws(0, 20), std::string(u8"<tr><td class=\"tdleft\"><input id=\"chk58\" type=\"checkbox\" "
                              u8"aria-label=\"58同城\" />&nbsp;58同城&nbsp;页数：</td><td "
                              u8"class=\"tdmiddle\"><input id=\"txt58\" type=\"text\" "
                              u8"aria-label=\"58同城页数\" style=\"width:90%\" value=\"1\" /></td>"
                              u8"<td>&nbsp;</td>")},
      {Ws(0, 4), "body{overflow-wrap:anywhere;}"},
      {Ws(1, 0), "document.getElementById('city').addEventListener('keydown', searchOnEnter);"},
      {"",
       std::string(
           u8"&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"javascript:void(null)\" "
           u8"onclick=\"sendCommand('help');\">系统说明</a></tr>")},
      {Ws(0, 16), "<div id=\"searchPanel2\" class=\"searchPanel\" style=\"display:none;\">"},
      {Ws(5, 11), "<div style=\"height:5px;\">&nbsp;</div>"},
      {Ws(0, 20), "<div id=\"ctP_1\" class=\"contentPanel\">"},
      {Ws(6, 13), std::string(u8"<a id=\"a2_1\" href=\"javascript:void(null)\" "
                              u8"onclick=\"sendCommand2(1, 'explore');\" >浏览器查看</a>&nbsp;")},
      {Ws(0, 24), std::string(u8"<span id=\"span2_1\">来源网站：XXXX 公司名称：XXXX</span><br/>"
                              u8"<span id=\"span3_1\">职位名称：XXXX 发布日期：XXXX</span>")},
      {Ws(0, 9) + Ws(3, 1), "<input type=\"hidden\" id=\"hdIndex\" value=\"XXXX\"/>"},
      {Ws(1, 0), "function sendCommand2(num, command){"},
      {Ws(2, 0), "document.getElementById('hdIndex').value = num;"},
  };
  // Every piece is looked up in the same cached page.
  for (const auto& piece : pieces) ExpectPiece(SearchPage(), piece.FIndent, piece.FText);
}

TEST(PageTemplatesTest, SearchPageIsOneLineOfText) {
  const std::string& page = SearchPage();
  EXPECT_EQ(page.find('\r'), std::string::npos);
  EXPECT_EQ(page.find('\n'), std::string::npos);
  // ValidUtf8 must give the page back unchanged.
  EXPECT_EQ(korvanta::ValidUtf8(page), page);
  EXPECT_NE(page.find(u8"开始搜索"), std::string::npos);

  // rfind with start 0 can only match at position 0, so this checks how the page starts.
  EXPECT_EQ(page.rfind("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>    <title></title>", 0),
            0u);
  // The page ends inside the second script block, which comes after </body>, and the last thing is
  // </html>.
  const std::string end = "\t}\t</script></html>";
  // Guards the substr start below against underflow.
  ASSERT_GE(page.size(), end.size());
  EXPECT_EQ(page.substr(page.size() - end.size()), end);
}

TEST(PageTemplatesTest, SearchPageHoldsEveryElementOnce) {
  // Fixed element ids; the loop adds two more for each site.
  std::vector<std::string> ids = {"sheZhiTbl", "city",    "zhiWeiGJZ", "searchPanel2", "ctP_1",
                                  "span1_1",   "a1_1",    "a2_1",      "a3_1",         "span2_1",
                                  "span3_1",   "hdIndex", "waitTip"};
  // Each site's checkbox and page-count input.
  for (const TJobSite& site : Sites()) {
    // Ids are built from FId: a site with FId "58" adds "chk58" and "txt58".
    ids.push_back("chk" + site.FId);
    ids.push_back("txt" + site.FId);
  }
  for (const std::string& id : ids) {
    // Matching on the attribute text id="..." keeps "city" from also counting inside other words.
    EXPECT_EQ(Count(SearchPage(), "id=\"" + id + "\""), 1u) << id;
  }
  // The sites' page-count inputs start at 1; no checkbox starts ticked.
  EXPECT_EQ(Count(SearchPage(), "value=\"1\""), kSiteCount);
  // No "checked" text appears anywhere in the page, so no checkbox starts ticked.
  EXPECT_EQ(Count(SearchPage(), "checked"), 0u);
  // The sample card's hidden URL is an address, as a real card's is.
  std::string url = SearchPage().substr(SearchPage().find("<span id=\"span1_1\""));
  url = url.substr(url.find('>') + 1);
  url = url.substr(0, url.find('<'));
  // rfind at 0 is a starts-with test on the extracted URL.
  EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
}

TEST(PageTemplatesTest, SearchPageHasTwoScriptBlocksAroundTheBody) {
  const std::string& page = SearchPage();
  // Both script open tags carry a leading tab, which the count relies on.
  const std::string open = "\t<script type=\"text/javascript\">";
  ASSERT_EQ(Count(page, open), 2u);
  ASSERT_EQ(Count(page, "\t</script>"), 2u);
  const std::size_t first = page.find(open);
  // The search resumes after the first match so it finds the second block.
  const std::size_t second = page.find(open, first + 1);
  EXPECT_LT(first, page.find("</head>"));
  EXPECT_LT(page.find("</body>"), second);
  // The quick function starts exactly one byte after the second open tag.
  EXPECT_EQ(page.find("function quick(city){"), second + open.size() + 1);
  // The navigation line appears in two functions, each setting location.href.
  EXPECT_EQ(Count(page, "location.href = 'http://command/' + command;"), 2u);
}

TEST(PageTemplatesTest, PagesAreTheSameOnEveryCall) {
  TPageTemplates a;
  TPageTemplates b;
  // Two calls on one instance and calls on two instances must agree, so the output depends on
  // neither instance state nor the number of calls.
  EXPECT_EQ(a.SearchPageHtml(), a.SearchPageHtml());
  EXPECT_EQ(a.SearchPageHtml(), b.SearchPageHtml());
  EXPECT_EQ(a.UpgradePageHtml(), b.UpgradePageHtml());
}

TEST(PageTemplatesTest, UpgradePageIsExact) {
  // The whole upgrade page: one line, the same tab and space indents as the search page, and no
  // </body> before </html>.
  const std::string expected =
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
      "<head>"
      "    <title></title>"
      "\t<meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\" />"
      "\t<script type=\"text/javascript\">"
      "\t\tdocument.oncontextmenu=function(){return false;}"
      "\t</script>"
      "</head>"
      "<body style=\"background-color:#FFFFFF;font-size:20px;\" oncontextmenu=\"return false\">" +
      std::string(u8"<b>系统提示：请升级。</b>") + "</html>";
  EXPECT_EQ(TPageTemplates().UpgradePageHtml(), expected);
}

}  // namespace
