// Searches over all five sites end to end: korvanta-cli --format events
// through korvanta-replay on the recorded sites. Card numbers run on from
// site to site, in the fixed site order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CliSearch.h"
#include "SiteFaults.h"

namespace {

TSiteCounts AllSites(int pages) {
  TSiteCounts counts;
  for (const std::string& site : SiteFolders()) counts.push_back({site, pages});
  return counts;
}

// Checked without expected.json: status texts in site order, every page
// batch after its status text, and card numbers 1, 2, 3... across sites.
TEST(CliAllSitesTest, FiveSitesInOrderNumberedAcrossSites) {
  // Given in reverse: the order of the options does not change the order of
  // the sites.
  TSiteCounts reversed = AllSites(2);
  std::reverse(reversed.begin(), reversed.end());
  const TCliRun run = RunCliSearch("北京", "java", reversed);
  ASSERT_EQ(run.FResult.FStatus, 0) << run.FResult.FStderr;

  std::vector<std::string> statusTexts, siteNames;
  for (const auto& [folder, name] : RecordedSites()) {
    siteNames.push_back(name);
    for (int page = 1; page <= 2; ++page) {
      statusTexts.push_back("progress:" + name + "第" + std::to_string(page) + "页");
    }
  }
  ASSERT_EQ(run.FEvents.size(), 2 * statusTexts.size() + 1);
  int cardNo = 0;
  for (std::size_t i = 0; i < statusTexts.size(); ++i) {
    EXPECT_EQ(run.FEvents[2 * i], statusTexts[i]);
    const std::string& batch = run.FEvents[2 * i + 1];
    ASSERT_EQ(batch.rfind("results:", 0), 0u);
    const std::vector<TCardText> cards = CardsOf(batch.substr(8));
    EXPECT_FALSE(cards.empty()) << statusTexts[i];
    for (const TCardText& card : cards) {
      EXPECT_EQ(card.FNo, ++cardNo);
      EXPECT_EQ(card.FSite, siteNames[i / 2]);
    }
  }
  EXPECT_EQ(run.FEvents.back(), "progress:close");
}

struct TAllSitesCase {
  std::string FName;
  std::string FCity;
  std::string FKeyword;
  TSiteCounts FCounts;
};

const std::vector<TAllSitesCase> kCases = {
    {"TwoPagesEach", "北京", "java", AllSites(2)},
    {"EveryPageOfEverySite", "上海", "销售", AllSites(8)},
    {"DifferentCounts",
     "广州",
     "java",
     {{"51job", 1}, {"chinahr", 3}, {"zhaopin", 2}, {"58", 4}, {"ganji", 1}}},
    // 苏州 is not found on Zhaopin only: no Zhaopin status text, and the 58
    // cards follow the ChinaHR cards without a gap.
    {"CityMissingOnOneSite", "苏州", "java", AllSites(8)},
    {"CityMissingEverywhere", "漠河", "java", AllSites(3)},
    // Empty pages, cells missing, emoji pages and cycling pagers in one search.
    {"TrickyPagesOnEverySite", "北京", "运维", AllSites(3)},
    {"CyclingPagers", "北京", "测试", AllSites(6)},
    {"SomeSitesLeftOut", "杭州", "java", {{"chinahr", 2}, {"58", 2}}},
};

class CliAllSitesCase : public testing::TestWithParam<TAllSitesCase> {};

TEST_P(CliAllSitesCase, MatchesExpectedJson) {
  CheckExpectedSearch(GetParam().FCity, GetParam().FKeyword, GetParam().FCounts);
}

INSTANTIATE_TEST_SUITE_P(Searches, CliAllSitesCase, testing::ValuesIn(kCases), TCaseName());

}  // namespace
