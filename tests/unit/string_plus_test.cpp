#include "text/UStringPlus.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One cut: the source before, the arguments, and what the cut must give.
struct TCutCase {
  std::string FSource;
  std::string FStart, FEnd;
  int FMode;
  std::string FResult;
  std::string FSourceAfterDelete;  // the source after the same cut with delete flag 1
};

void PrintTo(const TCutCase& c, std::ostream* os) {
  *os << "source \"" << c.FSource << "\" start \"" << c.FStart << "\" end \"" << c.FEnd
      << "\" mode " << c.FMode;
}

class CutBetweenTest : public testing::TestWithParam<TCutCase> {};

TEST_P(CutBetweenTest, CutsAndDeletesOnlyWithFlagOne) {
  const TCutCase& c = GetParam();
  TStringPlus plus;
  for (int deleteFlag : {0, 2, -1}) {
    std::string source = c.FSource;
    EXPECT_EQ(plus.CutBetween(source, c.FStart, c.FEnd, static_cast<TMarkers>(c.FMode),
                              static_cast<TSource>(deleteFlag)),
              c.FResult);
    EXPECT_EQ(source, c.FSource) << "delete flag " << deleteFlag;
  }
  std::string source = c.FSource;
  EXPECT_EQ(plus.CutBetween(source, c.FStart, c.FEnd, static_cast<TMarkers>(c.FMode),
                            TSource::kRemoveSpan),
            c.FResult);
  EXPECT_EQ(source, c.FSourceAfterDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutBetweenTest,
    testing::Values(
        // The four modes on one source.
        TCutCase{"x<a>1</a>y", "<a>", "</a>", 0, "<a>1</a>", "xy"},
        TCutCase{"x<a>1</a>y", "<a>", "</a>", 1, "<a>1", "x</a>y"},
        TCutCase{"x<a>1</a>y", "<a>", "</a>", 2, "1</a>", "x<a>y"},
        TCutCase{"x<a>1</a>y", "<a>", "</a>", 3, "1", "x<a></a>y"},
        // Missing markers leave everything as it was.
        TCutCase{"x<a>1</a>y", "<b>", "</a>", 0, "", "x<a>1</a>y"},
        TCutCase{"x<a>1</a>y", "<a>", "</b>", 0, "", "x<a>1</a>y"},
        TCutCase{"x</a>y", "<a>", "</a>", 0, "", "x</a>y"}, TCutCase{"", "<a>", "</a>", 0, "", ""},
        TCutCase{"x<a>1</a>y", "", "</a>", 0, "", "x<a>1</a>y"},
        // Markers do not nest: the first end after the start closes the span.
        TCutCase{"<a>x<a>y</a>", "<a>", "</a>", 3, "x<a>y", "<a></a>"},
        // An end marker before the start marker does not count.
        TCutCase{"</a><a>1</a>", "<a>", "</a>", 3, "1", "</a><a></a>"},
        // Adjacent markers: mode 3 finds an empty span and removes nothing.
        TCutCase{"[]", "[", "]", 3, "", "[]"}, TCutCase{"[]", "[", "]", 0, "[]", ""},
        // The same text as both markers: the next occurrence ends the span.
        TCutCase{"a#gegz#msg#gegz#b", "#gegz#", "#gegz#", 3, "msg", "a#gegz##gegz#b"},
        // An empty end marker stands right after the start marker.
        TCutCase{"ab<c", "b", "", 0, "b", "a<c"},
        // A start marker that overlaps itself: its first occurrence counts.
        TCutCase{"aaa]", "aa", "]", 3, "a", "aa]"},
        // Markers are bytes: case counts; markers of any plane are matched whole.
        TCutCase{"<A>1</a>", "<a>", "</a>", 0, "", "<A>1</a>"},
        TCutCase{u8"🔥急招😀x", u8"🔥", u8"😀", 3, u8"急招", u8"🔥😀x"},
        // A mode outside 0..3 gives nothing and changes nothing.
        TCutCase{"x<a>1</a>y", "<a>", "</a>", 4, "", "x<a>1</a>y"},
        TCutCase{"x<a>1</a>y", "<a>", "</a>", -1, "", "x<a>1</a>y"}));

TEST(CutBetweenLoopTest, ConsumesRowsUntilNoneIsLeft) {
  TStringPlus plus;
  std::string source = "x<a>1</a>y<a>2</a>z";
  std::vector<std::string> rows;
  for (std::string row;
       !(row = plus.CutBetween(source, "<a", "</a>", TMarkers::kBoth, TSource::kRemoveSpan))
            .empty();) {
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"<a>1</a>", "<a>2</a>"}));
  EXPECT_EQ(source, "xyz");
}

struct TBackwardCase {
  std::string FSource, FAnchor, FEnd, FStart;
  int FMode;
  std::string FResult;
  std::string FSourceAfterDelete;
};

void PrintTo(const TBackwardCase& c, std::ostream* os) {
  *os << "source \"" << c.FSource << "\" anchor \"" << c.FAnchor << "\" end \"" << c.FEnd
      << "\" start \"" << c.FStart << "\" mode " << c.FMode;
}

class CutBackwardTest : public testing::TestWithParam<TBackwardCase> {};

TEST_P(CutBackwardTest, CutsAndDeletesOnlyWithFlagOne) {
  const TBackwardCase& c = GetParam();
  TStringPlus plus;
  std::string source = c.FSource;
  EXPECT_EQ(plus.CutBackward(source, c.FAnchor, c.FEnd, c.FStart, static_cast<TMarkers>(c.FMode),
                             TSource::kKeep),
            c.FResult);
  EXPECT_EQ(source, c.FSource);
  EXPECT_EQ(plus.CutBackward(source, c.FAnchor, c.FEnd, c.FStart, static_cast<TMarkers>(c.FMode),
                             TSource::kRemoveSpan),
            c.FResult);
  EXPECT_EQ(source, c.FSourceAfterDelete);
}

const std::string kNextLinks = "<a href=p1>1</a> <a href=p2><img src=next.gif></a>";

INSTANTIATE_TEST_SUITE_P(Cases, CutBackwardTest,
                         testing::Values(
                             // The opening tag of the link that holds the image.
                             TBackwardCase{kNextLinks, "next.gif", ">", "<a", 0, "<a href=p2>",
                                           "<a href=p1>1</a> <img src=next.gif></a>"},
                             TBackwardCase{kNextLinks, "next.gif", ">", "<a", 3, " href=p2",
                                           "<a href=p1>1</a> <a><img src=next.gif></a>"},
                             // Without an anchor the first end marker of the text is the landmark.
                             TBackwardCase{"<a href=1>1</a> <a href=2>NEXT</a>", "", "NEXT", "<a",
                                           0, "<a href=2>NEXT", "<a href=1>1</a> </a>"},
                             TBackwardCase{"<a href=1>1</a> <a href=2>NEXT</a>", "", "NEXT", "<a",
                                           1, "<a href=2>", "<a href=1>1</a> NEXT</a>"},
                             TBackwardCase{"<a href=1>1</a> <a href=2>NEXT</a>", "", "NEXT", "<a",
                                           2, " href=2>NEXT", "<a href=1>1</a> <a</a>"},
                             // No end marker before the anchor.
                             TBackwardCase{"<img src=next.gif>", "next.gif", ">", "<a", 0, "",
                                           "<img src=next.gif>"},
                             // The end marker must end before the anchor begins.
                             TBackwardCase{"<a x>next", "x>next", ">", "<a", 0, "", "<a x>next"},
                             // No room for the start marker before the end marker.
                             TBackwardCase{"<a>b", "b", "a", "<a", 0, "", "<a>b"},
                             TBackwardCase{"<a", "", "a", "<a", 0, "", "<a"},
                             // The start marker must end before the end marker begins; right
                             // before it is close enough.
                             TBackwardCase{"xxab", "", "ab", "xa", 0, "", "xxab"},
                             TBackwardCase{"xab", "", "b", "xa", 0, "xab", ""},
                             // Missing anchor, missing end marker, empty end marker without anchor.
                             TBackwardCase{kNextLinks, "prev.gif", ">", "<a", 0, "", kNextLinks},
                             TBackwardCase{kNextLinks, "", "NEXT", "<a", 0, "", kNextLinks},
                             TBackwardCase{kNextLinks, "", "", "<a", 0, "", kNextLinks},
                             TBackwardCase{"", "", ">", "<a", 0, "", ""},
                             // The nearest start marker before the end marker wins.
                             TBackwardCase{"<a1<a2>x", "", ">", "<a", 3, "2", "<a1<a>x"},
                             // A mode outside 0..3.
                             TBackwardCase{kNextLinks, "next.gif", ">", "<a", 7, "", kNextLinks}));

TEST(CutBackwardTest, FindsChineseCaptionAsEndMarker) {
  TStringPlus plus;
  std::string source = u8"<a href=1>1</a> <a href=2>下一页</a>";
  EXPECT_EQ(plus.CutBackward(source, "", u8"下一页", "<a", TMarkers::kBoth, TSource::kKeep),
            u8"<a href=2>下一页");
}

struct TBlockCase {
  std::string FSource, FStart, FOpen, FClose;
  std::string FResult;
  std::string FSourceAfterDelete;
};

void PrintTo(const TBlockCase& c, std::ostream* os) {
  *os << "source \"" << c.FSource << "\" start \"" << c.FStart << "\" open \"" << c.FOpen
      << "\" close \"" << c.FClose << "\"";
}

class CutBlockTest : public testing::TestWithParam<TBlockCase> {};

TEST_P(CutBlockTest, CutsBalancedBlockAndDeletesOnlyWithFlagOne) {
  const TBlockCase& c = GetParam();
  TStringPlus plus;
  std::string source = c.FSource;
  EXPECT_EQ(plus.CutBlock(source, c.FStart, c.FOpen, c.FClose, static_cast<TSource>(2)), c.FResult);
  EXPECT_EQ(source, c.FSource);
  EXPECT_EQ(plus.CutBlock(source, c.FStart, c.FOpen, c.FClose, TSource::kRemoveSpan), c.FResult);
  EXPECT_EQ(source, c.FSourceAfterDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutBlockTest,
    testing::Values(TBlockCase{"<div id=m><div>a</div>b</div><div>z</div>", "<div id=m>", "<div",
                               "</div>", "<div id=m><div>a</div>b</div>", "<div>z</div>"},
                    // The outer level never closes, although the inner one does.
                    TBlockCase{"<div id=m><div>a</div>", "<div id=m>", "<div", "</div>", "",
                               "<div id=m><div>a</div>"},
                    // "<pre>" counts as an open tag and "</pre>" is no close tag.
                    TBlockCase{"<p id=t>1<pre>2</pre></p>", "<p id=t>", "<p", "</p>", "",
                               "<p id=t>1<pre>2</pre></p>"},
                    // The open tag inside the start marker is not counted again.
                    TBlockCase{"<dt>a</dt><dt>b</dt>", "<dt", "<dt", "</dt>", "<dt>a</dt>",
                               "<dt>b</dt>"},
                    // A start marker inside an opening tag.
                    TBlockCase{"<td class=x>1<td>2</td></td><td>3</td>", "class=x", "<td", "</td>",
                               "class=x>1<td>2</td></td>", "<td <td>3</td>"},
                    // Start marker absent while the close tag is there; empty source.
                    TBlockCase{"<div>a</div>", "<div id=m>", "<div", "</div>", "", "<div>a</div>"},
                    TBlockCase{"", "<div", "<div", "</div>", "", ""},
                    TBlockCase{"<div>a</div>", "", "<div", "</div>", "", "<div>a</div>"},
                    // Start marker at the very end: nothing left to scan.
                    TBlockCase{"a</div><div", "<div", "<div", "</div>", "", "a</div><div"},
                    // The scan moves one byte after a match, so overlapping open tags
                    // count twice: "aaa" holds "aa" twice.
                    TBlockCase{"Saaa)))x", "S", "aa", ")", "Saaa)))", "x"},
                    TBlockCase{"Saaa))x", "S", "aa", ")", "", "Saaa))x"},
                    // A position holding both tags counts as an open tag.
                    TBlockCase{"S<ab<a)", "S", "<a", "<ab", "", "S<ab<a)"},
                    // An empty close tag closes right after the start marker.
                    TBlockCase{"xSy", "S", "<", "", "S", "xy"}));

TEST(StripTagsTest, RemovesTagsLikeRepeatedCuts) {
  struct {
    std::string FText, FResult;
  } cases[] = {
      {"<b>Hi</b> <i>there</i>", "Hi there"},
      {"a > b", "a > b"},
      {"a < b <i>x</i>", "a x"},
      {"x<b", "x"},
      {"<", ""},
      {"", ""},
      {"no tags &nbsp; here\r\n", "no tags &nbsp; here\r\n"},
      {"<<b>>x", ">x"},
      {"a<b>c<d", "ac"},
      {"<b>" + std::string(u8"开发") + "</b>", u8"开发"},
  };
  TStringPlus plus;
  for (const auto& c : cases) {
    const std::string text = c.FText;
    EXPECT_EQ(plus.StripTags(text), c.FResult) << c.FText;
    EXPECT_EQ(text, c.FText);
  }
}

// StripTags as defined: cut the first tag until none is left, and drop an
// unclosed "<" with the rest.
std::string StripTagsByRepeatedCuts(std::string text) {
  TStringPlus plus;
  while (text.find('<') != std::string::npos) {
    if (plus.CutBetween(text, "<", ">", TMarkers::kBoth, TSource::kRemoveSpan).empty())
      text.erase(text.find('<'));
  }
  return text;
}

TEST(StripTagsTest, MatchesRepeatedCutsOnMixedTexts) {
  std::mt19937 random(7);
  TStringPlus plus;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += "<>ab"[random() % 4];
    EXPECT_EQ(plus.StripTags(text), StripTagsByRepeatedCuts(text)) << text;
  }
}

TEST(StripTagsTest, HandlesMegabyteOfTags) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    text += "<td>" + std::to_string(i % 10) + "</td>";
    expected += std::to_string(i % 10);
  }
  ASSERT_GE(text.size(), 1000000u);
  TStringPlus plus;
  EXPECT_EQ(plus.StripTags(text), expected);
}

TEST(CutBlockTest, HandlesMegabyteOfNestedTags) {
  std::string source = "<div id=m>";
  for (int i = 0; i < 100000; ++i) source += "<div>a</div>";
  source += "</div>tail";
  const std::string block = source.substr(0, source.size() - 4);
  TStringPlus plus;
  EXPECT_EQ(plus.CutBlock(source, "<div id=m>", "<div", "</div>", TSource::kRemoveSpan), block);
  EXPECT_EQ(source, "tail");
}

TEST(ContainsTest, MatchesBytesAnywhere) {
  struct {
    std::string FText, FPart;
    bool FResult;
  } cases[] = {
      {"<pre>", "<p", true}, {"abc", "abc", true}, {"abc", "abcd", false}, {"abc", "B", false},
      {"", "a", false},      {"abc", "", false},   {"", "", false},        {u8"开发", u8"发", true},
  };
  TStringPlus plus;
  for (const auto& c : cases) {
    EXPECT_EQ(plus.Contains(c.FText, c.FPart), c.FResult) << c.FText << " / " << c.FPart;
  }
}

TEST(SplitDelimitedTest, SplitsItems) {
  using TItems = std::vector<std::string>;
  struct {
    std::string FText;
    char FDelimiter;
    TItems FItems;
  } cases[] = {
      {"120-a b-c", '-', {"120", "a#b", "c"}},
      {"a--b", '-', {"a", "", "b"}},
      {"a-", '-', {"a", ""}},
      {"-a", '-', {"", "a"}},
      {"", '-', {}},
      {"\t\r\n", '-', {}},
      {"a\tb", '-', {"a", "b"}},
      {"a\r\nb", '-', {"a", "b"}},
      {" a ", '-', {"#a#"}},
      // Blanks around a delimiter belong to no item; a delimiter followed
      // only by blanks is not the last byte, so no empty item follows.
      {"a\t-\tb", '-', {"a", "b"}},
      {"a-\t", '-', {"a"}},
      // Quoted items: quotes removed, doubled quotes stand for one.
      {"\"x-y\"-z", '-', {"x-y", "z"}},
      {"\"say \"\"hi\"\"\"", '-', {"say#\"hi\""}},
      {"\"\"-a", '-', {"", "a"}},
      {"a\"b-c", '-', {"a\"b", "c"}},
      // An unclosed quoted item runs to the end of the text.
      {"a-\"b-c", '-', {"a", "b-c"}},
      // A zero byte ends the text.
      {std::string("a-b\0-c", 6), '-', {"a", "b"}},
      {std::string("a-\0", 3), '-', {"a", ""}},
      {u8"开|😀 b|c", '|', {u8"开", u8"😀#b", "c"}},
      {u8"北京-上海", '-', {u8"北京", u8"上海"}},
  };
  TStringPlus plus;
  for (const auto& c : cases) {
    EXPECT_EQ(plus.SplitDelimited(c.FText, c.FDelimiter), c.FItems) << c.FText;
  }
}

TEST(SuffixEachTest, InsertsSuffixAfterEveryWord) {
  using TWords = std::vector<std::string>;
  struct {
    std::string FText;
    TWords FWords;
    std::string FSuffix, FResult;
  } cases[] = {
      {u8"广东广州", {u8"广东", u8"广州"}, "</a>", u8"广东</a>广州</a>"},
      {"ab ab", {"ab"}, "!", "ab! ab!"},
      // Occurrences do not overlap, and the inserted suffix is not scanned.
      {"aaa", {"aa"}, "-", "aa-a"},
      {"ab", {"ab"}, "ab", "abab"},
      // Later words see the text as earlier words left it.
      {"ab", {"ab", "b!"}, "!", "ab!!"},
      // Empty word, no match, empty text.
      {"ab", {""}, "!", "ab"},
      {"ab", {"c"}, "!", "ab"},
      {"", {"a"}, "!", ""},
      // Nothing after a zero byte is found.
      {std::string("ab\0ab", 5), {"ab"}, "!", std::string("ab!\0ab", 6)},
      {std::string("a\0b", 3), {std::string("a\0b", 3)}, "!", std::string("a\0b", 3)},
      {u8"啊😀啊😀", {u8"😀"}, "!", u8"啊😀!啊😀!"},
  };
  TStringPlus plus;
  for (const auto& c : cases) {
    std::string text = c.FText;
    plus.SuffixEach(text, c.FWords, c.FSuffix);
    EXPECT_EQ(text, c.FResult) << c.FText;
  }
}

}  // namespace
