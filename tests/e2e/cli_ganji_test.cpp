// The Ganji site run end to end: korvanta-cli --format events through
// korvanta-replay on the recorded sites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliSearch.h"

namespace {

const std::string kEntry = "http://www.ganji.com/index.htm";
const std::string kMatch = "/zhaopin/?action=matchKeyword&cate=zhaopin&keyword=";

// Literal values, independent of expected.json. The first search URL is
// asked for twice: once by the probe that picks the layout, once as page 1.
const std::vector<TSiteCase> kCases = {
    // The city link "http://bj.ganji.com/" loses its last "/".
    {"CityBaseWithoutTrailingSlashProbeThenPageOne",
     "北京",
     "销售",
     1,
     {kEntry, "http://bj.ganji.com" + kMatch + "%E9%94%80%E5%94%AE",
      "http://bj.ganji.com" + kMatch + "%E9%94%80%E5%94%AE"},
     {22},
     {}},
    {"LayoutAPagerEndsTheRun",
     "北京",
     "java",
     8,
     {kEntry, "http://bj.ganji.com" + kMatch + "java", "http://bj.ganji.com" + kMatch + "java",
      "http://bj.ganji.com/zhaopin/o2/?keyword=java",
      "http://bj.ganji.com/zhaopin/o3/?keyword=java"},
     {27, 34, 38},
     {}},
    {"LayoutBPagerEndsTheRun",
     "上海",
     "java",
     8,
     {kEntry, "http://sh.ganji.com" + kMatch + "java", "http://sh.ganji.com" + kMatch + "java",
      "http://sh.ganji.com/zhaopin/o2/?keyword=java",
      "http://sh.ganji.com/zhaopin/o3/?keyword=java"},
     {31, 21, 23},
     {}},
    {"CountStopsBeforeTheLastPage",
     "广州",
     "销售",
     2,
     {kEntry, "http://gz.ganji.com" + kMatch + "%E9%94%80%E5%94%AE",
      "http://gz.ganji.com" + kMatch + "%E9%94%80%E5%94%AE",
      "http://gz.ganji.com/zhaopin/o2/?keyword=%E9%94%80%E5%94%AE"},
     {24, 21},
     {}},
    // Page 3's "下一页" is no link: the nearest link before it is page 2.
    {"SpanNextTakesTheEarlierLink",
     "北京",
     "测试",
     5,
     {kEntry, "http://bj.ganji.com" + kMatch + "%E6%B5%8B%E8%AF%95",
      "http://bj.ganji.com" + kMatch + "%E6%B5%8B%E8%AF%95",
      "http://bj.ganji.com/zhaopin/o2/?keyword=%E6%B5%8B%E8%AF%95",
      "http://bj.ganji.com/zhaopin/o3/?keyword=%E6%B5%8B%E8%AF%95",
      "http://bj.ganji.com/zhaopin/o2/?keyword=%E6%B5%8B%E8%AF%95",
      "http://bj.ganji.com/zhaopin/o3/?keyword=%E6%B5%8B%E8%AF%95"},
     {8, 7, 7, 7, 7},
     {}},
    // Page 1 is in layout A, page 2 in layout B: the run keeps layout A and
    // finds neither rows nor a pager on page 2.
    {"LayoutKeptForTheWholeRun",
     "北京",
     "客服",
     3,
     {kEntry, "http://bj.ganji.com" + kMatch + "%E5%AE%A2%E6%9C%8D",
      "http://bj.ganji.com" + kMatch + "%E5%AE%A2%E6%9C%8D",
      "http://bj.ganji.com/zhaopin/o2/?keyword=%E5%AE%A2%E6%9C%8D"},
     {6, 0},
     {}},
    // Row 1's company is plain text without a link; row 2 has no date.
    {"CompanyOnlyFromItsLinkAndAMissingDate",
     "北京",
     "运维",
     3,
     {kEntry, "http://bj.ganji.com" + kMatch + "%E8%BF%90%E7%BB%B4",
      "http://bj.ganji.com" + kMatch + "%E8%BF%90%E7%BB%B4",
      "http://bj.ganji.com/zhaopin/o2/?keyword=%E8%BF%90%E7%BB%B4",
      "http://bj.ganji.com/zhaopin/o3/?keyword=%E8%BF%90%E7%BB%B4"},
     {6, 0, 9},
     {{1, &TCardText::FCompany, ""},
      {1, &TCardText::FDate, "12-15"},
      {2, &TCardText::FCompany, "北京中科云图科技有限公司"},
      {2, &TCardText::FDate, ""}}},
    {"HangulAndEmojiPagesReadWhole",
     "北京",
     "运营",
     3,
     {kEntry, "http://bj.ganji.com" + kMatch + "%E8%BF%90%E8%90%A5",
      "http://bj.ganji.com" + kMatch + "%E8%BF%90%E8%90%A5",
      "http://bj.ganji.com/zhaopin/o2/?keyword=%E8%BF%90%E8%90%A5"},
     {9, 10},
     {{1, &TCardText::FCompany, "首尔한국贸易有限公司"}}},
    // Job links are paths on the city's site, prefixed with the city base.
    {"JobUrlsOnTheCityBaseReferencesKept",
     "北京",
     "C++",
     1,
     {kEntry, "http://bj.ganji.com" + kMatch + "C%2B%2B",
      "http://bj.ganji.com" + kMatch + "C%2B%2B"},
     {6},
     {{1, &TCardText::FUrl, "http://bj.ganji.com/zpcpp/1700034397x.htm?s=01&amp;t=0"},
      {1, &TCardText::FTitle, "C++&amp;Qt开发工程师&lt;急聘&gt;"},
      {1, &TCardText::FCompany, "北京A&amp;B软件有限公司"},
      {2, &TCardText::FUrl, "http://bj.ganji.com/zpcpp/1700034450x.htm?tag=&lt;hot&gt;"},
      {2, &TCardText::FTitle, "\"&gt;资深C++工程师 (年薪&gt;30万)"},
      {3, &TCardText::FTitle, "C++工程师"},
      {3, &TCardText::FCompany, "上海C&D贸易有限公司"}}},
    {"CityNotListed", "漠河", "java", 3, {kEntry}, {}, {}},
};

class CliGanjiCase : public testing::TestWithParam<TSiteCase> {};

TEST_P(CliGanjiCase, RequestsBatchesAndValues) {
  CheckSiteCase("ganji", "赶集网", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliGanjiCase, testing::ValuesIn(kCases), TCaseName());

class CliGanjiRecorded : public testing::TestWithParam<TRecordedCase> {};

TEST_P(CliGanjiRecorded, MatchesExpectedJson) {
  CheckRecordedCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Searches, CliGanjiRecorded, testing::ValuesIn(RecordedCases("ganji")));

// Index pages on which the lookup must give up. A later anchor or one outside
// the city block links to 北京's site: reaching it would be a fault.
const std::vector<TEntryCase> kEntryCases = {
    {"OnlyAnchorsOutsideTheBlockNameTheCity",
     "<html><body><div class=\"header\"><a href=\"http://bj.ganji.com/\">北京招聘</a></div>"
     "<div class=\"all-city\"><dl><dd><a href=\"http://sh.ganji.com/\">上海</a></dd></dl></div>"
     "<div class=\"link clear\"><a href=\"http://bj.ganji.com/\">北京</a></div></body></html>"},
    {"FirstMatchingAnchorHasNoDoubleQuotedHref",
     "<html><body><div class=\"all-city\"><dl><dd><a href='http://bj.ganji.com/'>北京</a>"
     "<a href=\"http://bj.ganji.com/\">北京</a></dd></dl></div>"
     "<div class=\"link clear\"></div></body></html>"},
};

class CliGanjiCityNotFound : public testing::TestWithParam<TEntryCase> {};

// Ganji runs last, so the sites before it must be untouched and the closing
// message must follow them.
TEST_P(CliGanjiCityNotFound, NothingHandedOver) {
  CheckCityNotFoundBetween("ganji", kEntry, GetParam().FHtml, "北京", "java",
                           {{"zhaopin", 1}, {"58", 1}, {"ganji", 2}});
}

INSTANTIATE_TEST_SUITE_P(EntryPages, CliGanjiCityNotFound, testing::ValuesIn(kEntryCases),
                         TCaseName());

}  // namespace
