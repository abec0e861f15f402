#include "pages/UExportPage.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/UNotice.h"
#include "pages/UPagePieces.h"
#include "pages/UPageTemplates.h"
#include "web/UCodePage.h"

namespace {

// A saved list of one block with a note, as the window reads it (CR LF lines).
const std::string& OneBlockList() {
  static const std::string list =
      "--------------------\r\n"
      "<a href=\"http://jobs.example.com/1.html\" target=\"_blank\">"
      "http://jobs.example.com/1.html</a>\r\n" +
      std::string(
          u8"来源网站：赶集网 公司名称：某某公司\r\n"
          u8"职位名称：销售代表 发布日期：2024-05-01\r\n"
          u8"下面（不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\r\n"
          u8"离家近 & <b>待遇好</b>\r\n"
          u8"--------------------\r\n");
  return list;
}

// The exported page's bytes.
std::string Exported(const std::string& footer, const std::string& list) {
  return ExportPageHtml(footer, list).FBytes;
}

// The bytes the page must have: the page below in GBK.
std::string ExpectedPage(const std::string& footer, const std::string& list) {
  return korvanta::GbkFromUtf8(
             std::string(
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                 "<head>"
                 "    <title></title>"
                 "\t<meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\" />"
                 "    <style type=\"text/css\">"
                 "    #sheZhiTbl tr{background-color:#FFFFFF;}"
                 "    .tdleft{text-align:left;width:180px;}"
                 "    .tdmiddle{text-align:left;width:220px;}"
                 "    .searchPanel{width:80%;overflow:auto;border:1px solid #AAAAAA;}"
                 "    .contentPanel{width:90%;border:1px solid #AAAAAA;background-color:#DDDDDD;"
                 "text-align:left;margin-bottom:5px;}"
                 "    a{text-decoration: none}"
                 "    a:link{color:#0000CC}"
                 "    a:visited {color:#0000CC}"
                 "    a:active {color:#0000CC}"
                 "    a:hover {text-decoration:underline;color:#0000CC}"
                 "    .currentMenu{width:33%;height:50px;font-size:30px;}"
                 "    .nonCurrentMenu{width:33%;height:50px;font-size:30px;"
                 "background-color:#FFFFFF;cursor:pointer;}"
                 "    .leftTop{top:0;left:0;position:absolute;background-color:Red;color:#FFFFFF;"
                 "font-weight:bold;width:40%;height:50px;}"
                 "    </style>"
                 "\t<script type=\"text/javascript\">"
                 "\t\tdocument.oncontextmenu=function(){return false;}"
                 "\t</script>"
                 "</head>"
                 "<body style=\"background-color:#FFFFFF;font-size:20px;\">"
                 "    <table style=\"width:100%;height:100%;\">"
                 "        <tr>"
                 "            <td align=\"center\" valign=\"top\">"
                 "                <div class=\"searchPanel\">") +
                 footer +
                 "                </div>"
                 "                <div id=\"searchPanel2\" class=\"searchPanel\">"
                 "\t\t\t\t\t           <div style=\"height:5px;\">&nbsp;</div>"
                 "                    <div id=\"ctP_1\" class=\"contentPanel\">"
                 "<pre>" +
                 list +
                 "</pre>"
                 "                    </div>"
                 "                </div>"
                 "            </td>"
                 "        </tr>"
                 "    </table>"
                 "</body>"
                 "</html>",
             korvanta::TGbkLacking::kQuestionMark)
      .FBytes;
}

TEST(ExportPageTest, OneBlockWithDefaultFooter) {
  const std::string footer = u8"本页面由找工作、跳槽的最佳小帮手 - Korvanta生成,欢迎多多宣传!";
  EXPECT_EQ(Exported(DefaultFooterText(), OneBlockList()), ExpectedPage(footer, OneBlockList()));
}

// The page is GBK, which lacks some characters a list may hold: each is
// written as a numeric reference, which the page shows as the character.
TEST(ExportPageTest, CharactersGbkLacksAreNumericReferences) {
  const std::string list = u8"职位名称：🔥急招销售代表😀 公司名称：𠀀𠀁科技有限公司\r\n";
  const std::string page = Exported("", list);
  EXPECT_NE(page.find("\xD6\xB0\xCE\xBB\xC3\xFB\xB3\xC6\xA3\xBA&#128293;"), std::string::npos);
  EXPECT_NE(page.find("&#128512; "), std::string::npos);
  EXPECT_NE(page.find("&#131072;&#131073;\xBF\xC6\xBC\xBC"), std::string::npos);
  EXPECT_EQ(page.find('?'), std::string::npos);
}

TEST(ExportPageTest, RemoteFooterAndListGoInAsTheyAre) {
  const std::string footer = u8"<a href=\"http://k.example.com/\">欢迎</a>\r\n第二行 &amp;";
  EXPECT_EQ(Exported(footer, OneBlockList()), ExpectedPage(footer, OneBlockList()));
  // A list of blanks is written untrimmed; an empty footer leaves its panel empty.
  EXPECT_EQ(Exported("", " \r\n "), ExpectedPage("", " \r\n "));
}

// The footer comes from the notice page over plain HTTP: it goes into the
// page byte for byte only while it is text and simple markup; anything else
// turns the whole footer into text.
TEST(ExportPageTest, FooterIsKeptOnlyAsSimpleMarkup) {
  const struct {
    const char* FCase;
    const char* FFooter;  // UTF-8
    bool FKept;           // false: written escaped
  } cases[] = {
      {"plain text", u8"本页面由Korvanta求职助手生成，祝您早日找到理想的工作！", true},
      {"text with a link", u8"欢迎访问 <a href=\"http://k.example.com/?a=1&amp;b=2\">主页</a>",
       true},
      {"all the simple elements",
       u8"<p><b>粗</b><i>斜</i><u>线</u><em>强</em><strong>调</strong><br>"
       u8"<span title=\"t\"><font color=\"red\" size=\"3\" face=\"宋体\">字</font></span>"
       u8"<a href=\"HTTPS://k.example.com/\" target=\"_blank\">链接</a></p>",
       true},
      {"a script", u8"欢迎<script>alert(1)</script>", false},
      {"a script in capitals", u8"欢迎<SCRIPT>alert(1)</SCRIPT>", false},
      {"an event attribute", u8"<b onclick=\"alert(1)\">欢迎</b>", false},
      {"an event attribute on a link",
       u8"<a href=\"http://k.example.com/\" onmouseover=alert(1)>x</a>", false},
      {"a javascript: link", u8"<a href=\"javascript:alert(1)\">欢迎</a>", false},
      {"a javascript: link behind a blank", u8"<a href=\" javascript:alert(1)\">欢迎</a>", false},
      {"a link written with references", u8"<a href=\"&#106;avascript:alert(1)\">欢迎</a>", false},
      {"a data: link", u8"<a href=\"data:text/html,x\">欢迎</a>", false},
      {"a style element", u8"<style>body{display:none}</style>欢迎", false},
      {"a style attribute", u8"<span style=\"color:red\">欢迎</span>", false},
      {"another element", u8"<img src=\"http://k.example.com/x.png\">", false},
      {"an element hidden in a comment", u8"欢迎<!-- <script>alert(1)</script> -->", false},
      {"an end tag that closes the page's panel", u8"欢迎</div><div>", false},
      {"a tag left open", u8"欢迎<b", false},
  };
  for (const auto& c : cases) {
    const std::string footer = std::string(c.FFooter);
    std::string escaped;
    for (char ch : footer) {
      escaped += ch == '&'    ? "&amp;"
                 : ch == '<'  ? "&lt;"
                 : ch == '>'  ? "&gt;"
                 : ch == '"'  ? "&quot;"
                 : ch == '\'' ? "&#39;"
                              : std::string(1, ch);
    }
    EXPECT_EQ(Exported(footer, OneBlockList()),
              ExpectedPage(c.FKept ? footer : escaped, OneBlockList()))
        << c.FCase;
  }
}

TEST(ExportPageTest, SharesItsPiecesWithTheSearchPage) {
  std::string search = TPageTemplates().SearchPageHtml();
  const std::string page = korvanta::Utf8FromGbk(ExportPageHtml("FOOTER", "LIST"));
  const std::string bodyStart = "<body style=\"background-color:#FFFFFF;font-size:20px;\">";

  // Everything through the body start tag, but the search page's own style
  // block (for its cards and links), which an exported list has no use for.
  const std::string& own = PagePieces().FSearchStyle;
  ASSERT_NE(search.find(own), std::string::npos);
  search.erase(search.find(own), own.size());
  const std::size_t headEnd = search.find(bodyStart) + bodyStart.size();
  EXPECT_EQ(page.substr(0, headEnd), search.substr(0, headEnd));

  // The layout table's start, which in the search page follows two comments.
  const std::string layout =
      page.substr(headEnd, page.find("                <div class=") - headEnd);
  EXPECT_NE(search.find(layout + "                <table id=\"sheZhiTbl\""), std::string::npos)
      << layout;

  // The result panel: the search page's start tag without the style that
  // hides it, then the spacer and the start of card 1.
  const std::string footerEnd = "FOOTER" + std::string(16, ' ') + "</div>";
  const std::size_t panel = page.find(footerEnd) + footerEnd.size();
  std::string hiddenPanel = page.substr(panel, page.find("<pre>") - panel);
  const std::string tagEnd = "class=\"searchPanel\">";
  ASSERT_NE(hiddenPanel.find(tagEnd), std::string::npos);
  hiddenPanel.replace(hiddenPanel.find(tagEnd), tagEnd.size(),
                      "class=\"searchPanel\" style=\"display:none;\">");
  EXPECT_NE(search.find(hiddenPanel), std::string::npos) << hiddenPanel;

  // The closing tags: card and panel as after the sample card, then the
  // layout's end tags through "</body>", then "</html>".
  const std::string tail = page.substr(page.find("</pre>") + 6);
  const std::size_t cellEnd = tail.find("            </td>");
  EXPECT_NE(search.find(std::string(u8"发布日期：XXXX</span>") + tail.substr(0, cellEnd) + " "),
            std::string::npos);
  EXPECT_NE(
      search.find("\"XXXX\"/>" + tail.substr(cellEnd, tail.size() - cellEnd - 7) + "\t<script"),
      std::string::npos);
  EXPECT_EQ(tail.substr(tail.size() - 7), "</html>");
}

}  // namespace
