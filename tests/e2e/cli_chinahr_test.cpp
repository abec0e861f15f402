// The ChinaHR site run end to end: korvanta-cli --format events through
// korvanta-replay on the recorded sites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliSearch.h"

namespace {

const std::string kEntry = "http://www.chinahr.com/";
const std::string kSo = "http://www.chinahr.com/so/";
const std::string kZeros = "/0-0-0-0-0-0-0-0-0-0-0-0-0-";
const std::string kTest = "%E6%B5%8B%E8%AF%95";                   // 测试, UTF-8 escaped
const std::string kTestAgain = "%25E6%25B5%258B%25E8%25AF%2595";  // the same, escaped again

// Literal values, independent of expected.json.
const std::vector<TSiteCase> kCases = {
    {"KeywordInPathCityCodeAfterThirteenZeros",
     "北京",
     "销售",
     1,
     {kEntry, kSo + "%E9%94%80%E5%94%AE" + kZeros + "398/p0"},
     {36},
     {}},
    {"CountStopsBeforeTheLastPage",
     "上海",
     "销售",
     2,
     {kEntry, kSo + "%E9%94%80%E5%94%AE" + kZeros + "399/p0",
      kSo + "%E9%94%80%E5%94%AE" + kZeros + "399/p2"},
     {28, 31},
     {}},
    {"PagerWithoutNextPageEndsTheRun",
     "杭州",
     "java",
     8,
     {kEntry, kSo + "java" + kZeros + "404/p0", kSo + "java" + kZeros + "404/p2"},
     {8, 6},
     {}},
    // The pager's hrefs hold the keyword escaped already, so the next URL
    // escapes the "%"; page 3's "下一页" is no link, so the nearest link
    // before it (page 2) is followed.
    {"NextUrlEscapedAgainAndSpanNextTakesEarlierLink",
     "北京",
     "测试",
     5,
     {kEntry, kSo + kTest + kZeros + "398/p0", kSo + kTestAgain + kZeros + "398/p2",
      kSo + kTestAgain + kZeros + "398/p3", kSo + kTestAgain + kZeros + "398/p2",
      kSo + kTestAgain + kZeros + "398/p3"},
     {10, 7, 9, 7, 9},
     {}},
    // Row 1 has no company cell, row 2 only one width="105" cell (the area);
    // page 2 has no rows but a pager.
    {"MissingCellsAndAnEmptyPage",
     "北京",
     "运维",
     3,
     {kEntry, kSo + "%E8%BF%90%E7%BB%B4" + kZeros + "398/p0",
      kSo + "%E8%BF%90%E7%BB%B4" + kZeros + "398/p2",
      kSo + "%E8%BF%90%E7%BB%B4" + kZeros + "398/p3"},
     {8, 0, 7},
     {{1, &TCardText::FCompany, ""},
      {1, &TCardText::FDate, "2026-12-15"},
      {2, &TCardText::FCompany, "北京鼎盛众信网络科技有限公司"},
      {2, &TCardText::FDate, ""},
      {2, &TCardText::FTitle, "系统运维主管"}}},
    // Hangul has no GBK form; page 2 holds a four-byte character, which
    // empties its converted fetch, so the run ends there.
    {"HangulAndEmojiPagesReadWhole",
     "北京",
     "运营",
     3,
     {kEntry, kSo + "%E8%BF%90%E8%90%A5" + kZeros + "398/p0",
      kSo + "%E8%BF%90%E8%90%A5" + kZeros + "398/p2"},
     {7, 7},
     {{1, &TCardText::FCompany, "首尔한국贸易有限公司"}}},
    {"ReferencesKeptAnglesEscapedInTheCard",
     "北京",
     "C++",
     1,
     {kEntry, kSo + "C%2B%2B" + kZeros + "398/p0"},
     {6},
     {{1, &TCardText::FUrl, "http://www.chinahr.com/job/dd4a10a80252.html?s=01&amp;t=0"},
      {1, &TCardText::FTitle, "C++&amp;Qt开发工程师&lt;急聘&gt;"},
      {1, &TCardText::FCompany, "北京A&amp;B软件有限公司"},
      {2, &TCardText::FUrl, "http://www.chinahr.com/job/9e7744db0253.html?tag=&lt;hot&gt;"},
      {2, &TCardText::FTitle, "\"&gt;资深C++工程师 (年薪&gt;30万)"},
      {3, &TCardText::FTitle, "C++工程师"},
      {3, &TCardText::FCompany, "上海C&D贸易有限公司"}}},
    {"CityNotListed", "漠河", "java", 3, {kEntry}, {}, {}},
};

class CliChinahrCase : public testing::TestWithParam<TSiteCase> {};

TEST_P(CliChinahrCase, RequestsBatchesAndValues) {
  CheckSiteCase("chinahr", "中华英才", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliChinahrCase, testing::ValuesIn(kCases), TCaseName());

class CliChinahrRecorded : public testing::TestWithParam<TRecordedCase> {};

TEST_P(CliChinahrRecorded, MatchesExpectedJson) {
  CheckRecordedCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Searches, CliChinahrRecorded, testing::ValuesIn(RecordedCases("chinahr")));

// Entry pages on which the city lookup must give up. A later anchor or one
// outside the city block has a code for 北京: reaching it would be a fault.
const std::vector<TEntryCase> kEntryCases = {
    {"NoAnchorInTheBlockNamesTheCity",
     "<html><body><div class=\"fl\"><div class=\"hot\">"
     "<a href=\"javascript:;\" onclick=\"return selectCity('399')\">上海</a></div>"
     "<a href=\"javascript:;\" onclick=\"return selectCity('400')\">广州</a></div>"
     "<a href=\"javascript:;\" onclick=\"return selectCity('398')\">北京</a></body></html>"},
    {"FirstMatchingAnchorHasNoSelectCity",
     "<html><body><div class=\"fl\">"
     "<a href=\"javascript:;\" onclick=\"return selectCity('399')\">上海</a>"
     "<a href=\"/beijing/\" title=\"北京\">首都</a>"
     "<a href=\"javascript:;\" onclick=\"return selectCity('398')\">北京</a></div></body></html>"},
};

class CliChinahrCityNotFound : public testing::TestWithParam<TEntryCase> {};

TEST_P(CliChinahrCityNotFound, NothingHandedOverAndNumberingGoesOn) {
  CheckCityNotFoundBetween("chinahr", kEntry, GetParam().FHtml, "北京", "java",
                           {{"51job", 1}, {"chinahr", 2}, {"zhaopin", 1}});
}

INSTANTIATE_TEST_SUITE_P(EntryPages, CliChinahrCityNotFound, testing::ValuesIn(kEntryCases),
                         TCaseName());

}  // namespace
