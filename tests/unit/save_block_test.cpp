#include "actions/USavedList.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/UExportPage.h"
#include "pages/UHtmlText.h"
#include "web/UCodePage.h"

using korvanta::IsSimpleMarkup;
using korvanta::NothingToExport;
using korvanta::SaveBlock;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

// A card as the site run hands it over: the values as cut from the site.
TCard Card(const std::string& url) {
  return TCard{7, u8"58同城", url, u8"某某&amp;公司", u8"会计", u8"今天"};
}

const std::string kUrl = "http://jobs.example.com/view?id=7&amp;src=1";

TEST(SaveBlockTest, IsSevenCrLfLines) {
  const std::string expected =
      "--------------------\r\n"
      "<a href=\"http://jobs.example.com/view?id=7&amp;src=1\" target=\"_blank\">"
      "http://jobs.example.com/view?id=7&amp;src=1</a>\r\n" +
      std::string(
          u8"来源网站：58同城 公司名称：某某&amp;公司\r\n"
          u8"职位名称：会计 发布日期：今天\r\n") +
      "\xE4\xB8\x8B\xE9\x9D\xA2\xEF\xBC\x88" +  // 下面（ with the full-width bracket
      std::string(u8"不要超过下面的横线）可以输入保存的理由或者推荐给朋友的理由\r\n") +
      "\r\n"
      "--------------------\r\n";
  EXPECT_EQ(SaveBlock(Card(kUrl)), expected);
}

// The job URL is written for HTML: the link points at the URL exactly as cut
// from the site, only web addresses are live links, and nothing in a URL can
// add an attribute or an element to the exported page.
TEST(SaveBlockTest, UrlIsWrittenForHtml) {
  const std::string kBreakout =
      "http://bj.58.com/tech/1x.shtml&quot; autofocus onfocus=&quot;alert(document.cookie)";
  const std::string kBreakoutHtml =
      "http://bj.58.com/tech/1x.shtml&quot; autofocus onfocus=&quot;alert(document.cookie)";
  auto link = [](const std::string& html) {
    return "<a href=\"" + html + "\" target=\"_blank\">" + html + "</a>";
  };
  const struct {
    const char* FCase;
    std::string FUrl;
    std::string FLine;  // the block's second line, without CR LF
  } cases[] = {
      {"ordinary: bytes as always", "http://bj.58.com/tech/38000072316x.shtml",
       link("http://bj.58.com/tech/38000072316x.shtml")},
      {"raw & in the query", "http://bj.58.com/tech/5x.shtml?a=1&t=0",
       link("http://bj.58.com/tech/5x.shtml?a=1&amp;t=0")},
      {"&region= and &notify= stay as typed", "http://bj.58.com/4x.shtml?c=bj&region=cy&notify=1",
       link("http://bj.58.com/4x.shtml?c=bj&amp;region=cy&amp;notify=1")},
      {"a reference the site wrote is read as the site's link reads it",
       "http://a.example.com/?s=01&amp;t=0", link("http://a.example.com/?s=01&amp;t=0")},
      {"&quot;-made javascript: is text", "&quot;javascript:alert(1)", "&quot;javascript:alert(1)"},
      {"javascript: behind a reference is text", "&#106;avascript:alert(1)", "javascript:alert(1)"},
      {"&quot;-made quotes stay inside the href", kBreakout, link(kBreakoutHtml)},
      {"raw quotes and angles", "http://a.example.com/\"'<b>",
       link("http://a.example.com/&quot;&#39;&lt;b&gt;")},
      {"capital scheme", "HTTPS://A.EXAMPLE.COM/", link("HTTPS://A.EXAMPLE.COM/")},
      {"javascript: is text", "javascript:alert('x')", "javascript:alert(&#39;x&#39;)"},
      {"javascript: in capitals is text", "JavaScript:alert(1)", "JavaScript:alert(1)"},
      {"data: is text", "data:text/html,<script>alert(1)</script>",
       "data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a blank before the scheme is text", " http://a.example.com/", " http://a.example.com/"},
      {"no scheme is text", "bj.58.com/tech/1x.shtml", "bj.58.com/tech/1x.shtml"},
      {"file: is text", "file:///etc/hostname", "file:///etc/hostname"},
  };
  for (const auto& c : cases) {
    const std::string block = SaveBlock(Card(c.FUrl));
    const std::size_t lineEnd = block.find("\r\n", 22);
    EXPECT_EQ(block.substr(22, lineEnd - 22), c.FLine) << c.FCase;
    // In the exported page the block is markup like any other: only text and
    // links to web addresses, whatever the URL held.
    EXPECT_TRUE(IsSimpleMarkup(block)) << c.FCase;
    const std::string page = korvanta::Utf8FromGbk(ExportPageHtml(u8"页脚", block));
    EXPECT_NE(page.find("<pre>" + std::string(20, '-') + "\r\n" + c.FLine + "\r\n"),
              std::string::npos)
        << c.FCase;
  }
}

// The source and title lines hold what the card shows, written the way the
// browser writes a card's lines back: references the site wrote stay, a raw
// "&" becomes "&amp;", angles are references and a no-break space is &nbsp;.
TEST(SaveBlockTest, LinesAreWhatTheCardShows) {
  const struct {
    const char* FValue;  // company and title as cut (UTF-8)
    const char* FShown;  // the same in the block's lines
  } cases[] = {
      {u8"北京A&amp;B软件有限公司", u8"北京A&amp;B软件有限公司"},
      {u8"上海C&D贸易有限公司", u8"上海C&amp;D贸易有限公司"},
      {u8"C++&amp;Qt开发工程师&lt;急聘&gt;", u8"C++&amp;Qt开发工程师&lt;急聘&gt;"},
      {u8"\">资深C++工程师 (年薪>30万)", u8"\"&gt;资深C++工程师 (年薪&gt;30万)"},
      {u8"<img src=x onerror=alert(1)>", u8"&lt;img src=x onerror=alert(1)&gt;"},
      {u8"&quot;x&quot;", u8"\"x\""},
      {u8"会计&nbsp;出纳", u8"会计&nbsp;出纳"},
  };
  for (const auto& c : cases) {
    TCard card = Card(kUrl);
    card.FCompany = std::string(c.FValue);
    card.FTitle = std::string(c.FValue);
    const std::string block = SaveBlock(card);
    EXPECT_NE(
        block.find(std::string(u8"公司名称：") + std::string(c.FShown) + "\r\n" +
                   std::string(u8"职位名称：") + std::string(c.FShown) + u8" 发布日期：今天\r\n"),
        std::string::npos)
        << c.FValue << "\n"
        << block;
    EXPECT_TRUE(IsSimpleMarkup(block)) << c.FValue;
  }
}

TEST(SavedListTest, ConvertsLineEnds) {
  struct {
    std::string FText;
    std::string FCrLf;
    std::string FLf;
  } cases[] = {
      {"", "", ""},
      {"one line", "one line", "one line"},
      {"a\nb", "a\r\nb", "a\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\r\nb", "a\nb"},
      {"\n\n", "\r\n\r\n", "\n\n"},
      {"\r\n\n\r", "\r\n\r\n\r\n", "\n\n\n"},
      {"\n\r", "\r\n\r\n", "\n\n"},
      {u8"开发\n　x", u8"开发\r\n　x", u8"开发\n　x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCrLf(c.FText), c.FCrLf) << c.FText;
    EXPECT_EQ(ToLf(c.FText), c.FLf) << c.FText;
  }
}

TEST(SavedListTest, LineEndConversionsRoundTrip) {
  // What a text box holds (LF ends) comes back unchanged after a CR LF round.
  const std::string boxTexts[] = {"", "note", "a\nb\n", "\n\nx\n\n", u8"理由：\n近\n"};
  for (const std::string& box : boxTexts) EXPECT_EQ(ToLf(ToCrLf(box)), box) << box;

  // A list of CR LF lines written into the box reads back byte for byte.
  const std::string block = SaveBlock(Card(kUrl));
  const std::string lists[] = {block, "note" + block + block, "\r\n\r\n" + block + "tail"};
  for (const std::string& list : lists) EXPECT_EQ(ToCrLf(ToLf(list)), list);
}

TEST(SavedListTest, NothingToExportOnlyForBlanksAndControls) {
  const std::string nothing[] = {"", " ", "\r\n", " \t\r\n \r\n", std::string("\0\x01\x1F ", 4)};
  for (const std::string& text : nothing) EXPECT_TRUE(NothingToExport(text)) << text;

  const std::string something[] = {"x",   "  x  ", "\r\n-\r\n", "\x7F",
                                   u8"€", u8"　"};  // the full-width space is no blank here
  for (const std::string& text : something) EXPECT_FALSE(NothingToExport(text)) << text;
}

}  // namespace
