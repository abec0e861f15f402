// The Zhaopin site run end to end: korvanta-cli --format events through
// korvanta-replay on the recorded sites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliSearch.h"

namespace {

const std::string kEntry = "http://www.zhaopin.com/citymap.html";
const std::string kBeijing = "http://www.zhaopin.com/beijing/";
const std::string kSearch = "http://sou.zhaopin.com/jobs/searchresult.ashx?jl=";

// Literal values, independent of expected.json.
const std::vector<TSiteCase> kCases = {
    // The city map gives the city's page, whose JobLocation value goes into
    // the search; both are fetched before the first status text.
    {"CityPageBeforeTheSearch",
     "北京",
     "销售",
     1,
     {kEntry, kBeijing, kSearch + "530&kw=%E9%94%80%E5%94%AE&sm=0&p=1"},
     {24},
     {}},
    // 杭州's location value is the text 杭州: raw GBK bytes in the URL,
    // while the keyword is UTF-8 escaped. The pager of page 2 ends the run.
    {"LocationValueEntersRawAsGbk",
     "杭州",
     "java",
     8,
     {kEntry, "http://www.zhaopin.com/hangzhou/",
      kSearch + "\xBA\xBC\xD6\xDD" + "&kw=java&sm=0&p=1",
      kSearch + "\xBA\xBC\xD6\xDD" + "&kw=java&sm=0&p=2"},
     {7, 10},
     {}},
    {"CountStopsBeforeTheLastPage",
     "广州",
     "销售",
     3,
     {kEntry, "http://www.zhaopin.com/guangzhou/", kSearch + "763&kw=%E9%94%80%E5%94%AE&sm=0&p=1",
      kSearch + "763&kw=%E9%94%80%E5%94%AE&sm=0&p=2",
      kSearch + "763&kw=%E9%94%80%E5%94%AE&sm=0&p=3"},
     {23, 23, 40},
     {}},
    // Page 2's next link has its class before its href; the href found
    // backwards from the class is the previous link's (page 1).
    {"HrefAfterClassTakesTheEarlierLink",
     "北京",
     "测试",
     4,
     {kEntry, kBeijing, kSearch + "530&kw=%E6%B5%8B%E8%AF%95&sm=0&p=1",
      kSearch + "530&kw=%E6%B5%8B%E8%AF%95&sm=0&p=2",
      kSearch + "530&kw=%E6%B5%8B%E8%AF%95&sm=0&p=1",
      kSearch + "530&kw=%E6%B5%8B%E8%AF%95&sm=0&p=2"},
     {9, 6, 9, 6},
     {}},
    {"MissingCellsAndAnEmptyPage",
     "北京",
     "运维",
     3,
     {kEntry, kBeijing, kSearch + "530&kw=%E8%BF%90%E7%BB%B4&sm=0&p=1",
      kSearch + "530&kw=%E8%BF%90%E7%BB%B4&sm=0&p=2",
      kSearch + "530&kw=%E8%BF%90%E7%BB%B4&sm=0&p=3"},
     {6, 0, 9},
     {{1, &TCardText::FCompany, ""},
      {1, &TCardText::FDate, "12-15"},
      {2, &TCardText::FCompany, "北京启明正和信息技术有限公司"},
      {2, &TCardText::FDate, ""},
      {2, &TCardText::FTitle, "运维工程师"}}},
    {"HangulAndEmojiPagesReadWhole",
     "北京",
     "运营",
     3,
     {kEntry, kBeijing, kSearch + "530&kw=%E8%BF%90%E8%90%A5&sm=0&p=1",
      kSearch + "530&kw=%E8%BF%90%E8%90%A5&sm=0&p=2"},
     {8, 6},
     {{1, &TCardText::FCompany, "首尔한국贸易有限公司"}}},
    {"ReferencesKeptAnglesEscapedInTheCard",
     "北京",
     "C++",
     1,
     {kEntry, kBeijing, kSearch + "530&kw=C%2B%2B&sm=0&p=1"},
     {8},
     {{1, &TCardText::FUrl, "http://www.zhaopin.com/jobs/CC120023310J90000630.htm?s=01&amp;t=0"},
      {1, &TCardText::FTitle, "C++&amp;Qt开发工程师&lt;急聘&gt;"},
      {1, &TCardText::FCompany, "北京A&amp;B软件有限公司"},
      {2, &TCardText::FUrl, "http://www.zhaopin.com/jobs/CC120023347J90000631.htm?tag=&lt;hot&gt;"},
      {2, &TCardText::FTitle, "\"&gt;资深C++工程师 (年薪&gt;30万)"},
      {3, &TCardText::FTitle, "C++工程师"},
      {3, &TCardText::FCompany, "上海C&D贸易有限公司"}}},
    // 苏州's anchor is <a class="hot" href=...>: its link is not found and
    // the city page is never fetched.
    {"AnchorNotStartingWithHref", "苏州", "java", 3, {kEntry}, {}, {}},
    {"CityNotListed", "漠河", "java", 3, {kEntry}, {}, {}},
};

class CliZhaopinCase : public testing::TestWithParam<TSiteCase> {};

TEST_P(CliZhaopinCase, RequestsBatchesAndValues) {
  CheckSiteCase("zhaopin", "智联招聘", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliZhaopinCase, testing::ValuesIn(kCases), TCaseName());

class CliZhaopinRecorded : public testing::TestWithParam<TRecordedCase> {};

TEST_P(CliZhaopinRecorded, MatchesExpectedJson) {
  CheckRecordedCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Searches, CliZhaopinRecorded, testing::ValuesIn(RecordedCases("zhaopin")));

// 苏州 is found on ChinaHR and 58 but not on Zhaopin: the 58 cards follow
// the ChinaHR cards without a gap.
TEST(CliZhaopinRecordedCityNotFound, NumberingGoesOnAfterTheSite) {
  CheckExpectedSearch("苏州", "java", {{"chinahr", 1}, {"zhaopin", 2}, {"58", 1}});
}

// City maps on which the lookup must give up. A later anchor or one outside
// the city block links to 北京's page: reaching it would be a fault.
const std::vector<TEntryCase> kEntryCases = {
    {"OnlyAnchorsOutsideTheBlockNameTheCity",
     "<html><body><div class=\"header\"><a href=\"http://www.zhaopin.com/beijing/\">北京招聘</a>"
     "</div><div class=\"tab-content\"><div class=\"tab-pane\">"
     "<a href=\"http://www.zhaopin.com/shanghai/\">上海</a></div></div>"
     "<a href=\"http://www.zhaopin.com/beijing/\">北京</a></body></html>"},
    {"FirstMatchingAnchorDoesNotStartWithHref",
     "<html><body><div class=\"tab-content\">"
     "<a class=\"hot\" href=\"http://www.zhaopin.com/beijing/\">北京</a>"
     "<a href=\"http://www.zhaopin.com/beijing/\">北京</a></div></body></html>"},
};

class CliZhaopinCityNotFound : public testing::TestWithParam<TEntryCase> {};

TEST_P(CliZhaopinCityNotFound, NothingHandedOverAndNumberingGoesOn) {
  CheckCityNotFoundBetween("zhaopin", kEntry, GetParam().FHtml, "北京", "java",
                           {{"chinahr", 1}, {"zhaopin", 2}, {"58", 1}});
}

INSTANTIATE_TEST_SUITE_P(EntryPages, CliZhaopinCityNotFound, testing::ValuesIn(kEntryCases),
                         TCaseName());

}  // namespace
