// The 58 site run end to end: korvanta-cli --format events through
// korvanta-replay on the recorded sites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliSearch.h"

namespace {

const std::string kEntry = "http://www.58.com/changecity.aspx";

// Literal values, independent of expected.json.
const std::vector<TSiteCase> kCases = {
    // The city link ends in "/", the search path follows it directly.
    {"SearchOnTheCitySite",
     "北京",
     "销售",
     1,
     {kEntry, "http://bj.58.com/job/?key=%E9%94%80%E5%94%AE"},
     {28},
     {}},
    // The next path "/job/pn2/..." loses its "/" before it joins the city URL.
    {"NextPathJoinsWithOneSlashPagerEndsTheRun",
     "杭州",
     "java",
     8,
     {kEntry, "http://hz.58.com/job/?key=java", "http://hz.58.com/job/pn2/?key=java"},
     {9, 10},
     {}},
    {"CountStopsBeforeTheLastPage",
     "广州",
     "java",
     3,
     {kEntry, "http://gz.58.com/job/?key=java", "http://gz.58.com/job/pn2/?key=java",
      "http://gz.58.com/job/pn3/?key=java"},
     {32, 20, 29},
     {}},
    // Rows 1 to 3 hold a second link (a badge) in their dt.
    {"FirstLinkOfTheDtOnly",
     "北京",
     "测试",
     1,
     {kEntry, "http://bj.58.com/job/?key=%E6%B5%8B%E8%AF%95"},
     {8},
     {{1, &TCardText::FUrl, "http://bj.58.com/tech/38000075447x.shtml"},
      {1, &TCardText::FTitle, "游戏测试员"},
      {2, &TCardText::FUrl, "http://bj.58.com/tech/38000075548x.shtml"},
      {2, &TCardText::FTitle, "性能测试工程师"},
      {3, &TCardText::FTitle, "游戏测试员"}}},
    {"MissingCellsAndAnEmptyPage",
     "北京",
     "运维",
     3,
     {kEntry, "http://bj.58.com/job/?key=%E8%BF%90%E7%BB%B4",
      "http://bj.58.com/job/pn2/?key=%E8%BF%90%E7%BB%B4",
      "http://bj.58.com/job/pn3/?key=%E8%BF%90%E7%BB%B4"},
     {6, 0, 6},
     {{1, &TCardText::FCompany, ""},
      {1, &TCardText::FDate, "12-15"},
      {2, &TCardText::FCompany, "北京万方众信信息技术有限公司"},
      {2, &TCardText::FDate, ""}}},
    {"HangulAndEmojiPagesReadWhole",
     "北京",
     "运营",
     3,
     {kEntry, "http://bj.58.com/job/?key=%E8%BF%90%E8%90%A5",
      "http://bj.58.com/job/pn2/?key=%E8%BF%90%E8%90%A5"},
     {8, 10},
     {{1, &TCardText::FCompany, "首尔한국贸易有限公司"}}},
    {"ReferencesKeptAnglesEscapedInTheCard",
     "北京",
     "C++",
     1,
     {kEntry, "http://bj.58.com/job/?key=C%2B%2B"},
     {6},
     {{1, &TCardText::FUrl, "http://bj.58.com/tech/38000072316x.shtml?s=01&amp;t=0"},
      {1, &TCardText::FTitle, "C++&amp;Qt开发工程师&lt;急聘&gt;"},
      {1, &TCardText::FCompany, "北京A&amp;B软件有限公司"},
      {2, &TCardText::FUrl, "http://bj.58.com/tech/38000072417x.shtml?tag=&lt;hot&gt;"},
      {2, &TCardText::FTitle, "\"&gt;资深C++工程师 (年薪&gt;30万)"},
      {3, &TCardText::FTitle, "C++工程师"},
      {3, &TCardText::FCompany, "上海C&D贸易有限公司"}}},
    {"CityNotListed", "漠河", "java", 3, {kEntry}, {}, {}},
};

class Cli58Case : public testing::TestWithParam<TSiteCase> {};

TEST_P(Cli58Case, RequestsBatchesAndValues) {
  CheckSiteCase("58", "58同城", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Cli58Case, testing::ValuesIn(kCases), TCaseName());

class Cli58Recorded : public testing::TestWithParam<TRecordedCase> {};

TEST_P(Cli58Recorded, MatchesExpectedJson) {
  CheckRecordedCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Searches, Cli58Recorded, testing::ValuesIn(RecordedCases("58")));

// Change-city pages on which the lookup must give up. A later anchor or one
// outside the city list links to 北京's site: reaching it would be a fault.
const std::vector<TEntryCase> kEntryCases = {
    {"OnlyAnchorsOutsideTheListNameTheCity",
     "<html><body><div class=\"header\"><a href=\"http://bj.58.com/\">北京招聘</a></div>"
     "<dl id=\"clist\"><dd><a href=\"http://sh.58.com/\">上海</a></dd></dl>"
     "<div class=\"footer\"><a href=\"http://bj.58.com/\">北京</a></div></body></html>"},
    {"FirstMatchingAnchorHasNoDoubleQuotedHref",
     "<html><body><dl id=\"clist\"><dd><a href='http://bj.58.com/'>北京</a>"
     "<a href=\"http://bj.58.com/\">北京</a></dd></dl><div class=\"footer\"></div></body></html>"},
};

class Cli58CityNotFound : public testing::TestWithParam<TEntryCase> {};

TEST_P(Cli58CityNotFound, NothingHandedOverAndNumberingGoesOn) {
  CheckCityNotFoundBetween("58", kEntry, GetParam().FHtml, "北京", "java",
                           {{"zhaopin", 1}, {"58", 2}, {"ganji", 1}});
}

INSTANTIATE_TEST_SUITE_P(EntryPages, Cli58CityNotFound, testing::ValuesIn(kEntryCases),
                         TCaseName());

}  // namespace
