// Sifting a search's cards: new only, once per job, block words and date
// order, alone and together; and the posting dates the date order uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/UPostedDate.h"
#include "sift/USift.h"

namespace {

TEST(PostedDateTest, EveryFormSitesWriteAgainstTheDayOfTheSearch) {
  const struct {
    const char* FSite;
    const char* FSearchDay;
    const char* FPosted;
  } cases[] = {
      {"12-15", "2026-12-17", "2026-12-15"},
      {"12-17", "2026-12-17", "2026-12-17"},
      {"12-30", "2027-01-03", "2026-12-30"},  // across the new year
      {"01-02", "2027-01-03", "2027-01-02"},
      {"01-04", "2027-01-03", "2026-01-04"},  // a day after the search: last year's
      {"02-29", "2028-03-01", "2028-02-29"},
      {"02-29", "2027-03-01", "2024-02-29"},  // back to the last leap year
      {" 12-15\t", "2026-12-17", "2026-12-15"},
      {"2026-12-15", "2026-12-17", "2026-12-15"},
      {"2027-05-01", "2026-12-17", "2027-05-01"},  // a whole date stays as written
      {"2026-12-15", "", "2026-12-15"},
      // In words, on New Year's Day.
      {"刚刚", "2027-01-01", "2027-01-01"},
      {"今天", "2027-01-01", "2027-01-01"},
      {"15分钟前", "2027-01-01", "2027-01-01"},
      {"23小时前", "2027-01-01", "2027-01-01"},  // a time gives the day of the search
      {"昨天", "2027-01-01", "2026-12-31"},
      {"12-31", "2027-01-01", "2026-12-31"},
      {"前天", "2027-01-01", "2026-12-30"},
      {"3天前", "2027-01-01", "2026-12-29"},
      {"0天前", "2027-01-01", "2027-01-01"},
      {"365天前", "2027-01-01", "2026-01-01"},
      {"12月31日", "2027-01-01", "2026-12-31"},
      {"1月1日", "2027-01-01", "2027-01-01"},
      {"1月2日", "2027-01-01", "2026-01-02"},
      {" 昨天 ", "2027-01-01", "2026-12-31"},
      {"昨天", "2028-03-01", "2028-02-29"},
      {"昨天", "2027-03-01", "2027-02-28"},
      {"2月29日", "2027-03-01", "2024-02-29"},
      // Whole dates in other forms.
      {"2026年12月17日", "2027-01-01", "2026-12-17"},
      {"2026年1月5日", "2027-01-01", "2026-01-05"},
      {"2026/12/17", "2027-01-01", "2026-12-17"},
      {"2026年12月17日", "", "2026-12-17"},
      // No date.
      {"2026-02-30", "2026-12-17", ""},
      {"2026年2月30日", "2026-12-17", ""},
      {"0000/01/01", "2026-12-17", ""},
      {"13-01", "2026-12-17", ""},
      {"12-32", "2026-12-17", ""},
      {"13月1日", "2026-12-17", ""},
      {"0月5日", "2026-12-17", ""},
      {"1-5", "2026-12-17", ""},
      {"2026/1/5", "2026-12-17", ""},
      {"2026-12/17", "2026-12-17", ""},
      {"123月1日", "2026-12-17", ""},
      {"天前", "2026-12-17", ""},
      {"3周前", "2026-12-17", ""},
      {"3 天前", "2026-12-17", ""},
      {"12345天前", "2026-12-17", ""},
      {"今天昨天", "2026-12-17", ""},
      {"面议", "2026-12-17", ""},
      {"2026-12-17 10:30", "2026-12-17", ""},
      {"12-15", "", ""},
      {"昨天", "", ""},
      {"3天前", "2026-13-01", ""},
      {"12-15", "2026-13-01", ""},
      {"", "2026-12-17", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PostedDate(std::string(c.FSite), c.FSearchDay), c.FPosted)
        << c.FSite << " on " << c.FSearchDay;
  }
}

// One card of the panel below, in UTF-8, with its marks.
struct TPanelCard {
  const char* FSite;
  const char* FUrl;
  const char* FCompany;
  const char* FTitle;
  const char* FDate;
  bool FNew;
  std::int32_t FSameAs;
};

// A search on 2027-01-03: card 3 is card 1's job on another site (same
// company and title once normalised), card 4 repeats card 1 on a later page,
// card 7's company holds characters whose second GBK byte is 'w' and 'l'.
const TPanelCard kPanel[] = {
    {"前程无忧", "http://a/1", "ＡＢＣ科技", "Java工程师", "12-30", false, 0},
    {"前程无忧", "http://a/2", "培训中心", "销售代表", "01-02", true, 0},
    {"中华英才", "http://c/1", "ABC科技", "Java工程师", "2026-12-31", true, 1},
    {"前程无忧", "http://a/1", "ＡＢＣ科技", "Java工程师", "12-30", false, 0},
    {"58同城", "http://f/1", "好公司", "ＪＡＶＡ开发", "01-03", true, 0},
    {"58同城", "http://f/2", "某外包服务", "测试", "", false, 0},
    {"智联招聘", "http://z/1", "軟體開發", "java开发", "01-01", true, 0},
};

TEST(SiftTest, CardsByFilter) {
  std::vector<TCard> cards;
  std::vector<TSiftMark> marks;
  std::int32_t no = 0;
  for (const TPanelCard& card : kPanel) {
    cards.push_back(TCard{++no, std::string(card.FSite), card.FUrl, std::string(card.FCompany),
                          std::string(card.FTitle), std::string(card.FDate)});
    marks.push_back(TSiftMark{card.FNew, card.FSameAs});
  }
  const struct {
    const char* FName;
    bool FNewOnly, FOncePerJob, FByDate;
    std::vector<const char*> FWords;
    std::vector<std::int32_t> FVisible;
  } cases[] = {
      {"nothing asked", false, false, false, {}, {1, 2, 3, 4, 5, 6, 7}},
      {"new only", true, false, false, {}, {2, 3, 5, 7}},
      {"once per job: repeat and copy at the first card", false, true, false, {}, {1, 2, 5, 6, 7}},
      {"new only, then once per job among the new", true, true, false, {}, {2, 3, 5, 7}},
      {"a word in a company", false, false, false, {"培训"}, {1, 3, 4, 5, 6, 7}},
      {"lower case matches upper and full-width", false, false, false, {"java"}, {2, 6}},
      {"a full-width word matches half-width", false, false, false, {"ＡＢＣ"}, {2, 5, 6, 7}},
      {"upper-case full-width word", false, false, false, {"ｊＡＶａ开发"}, {1, 2, 3, 4, 6}},
      {"several words", false, false, false, {"外包", " 销售 "}, {1, 3, 4, 5, 7}},
      {"a letter never matches inside another character",
       false,
       false,
       false,
       {"W", "l"},
       {1, 2, 3, 4, 5, 6, 7}},
      {"blank words block nothing", false, false, false, {"", "  "}, {1, 2, 3, 4, 5, 6, 7}},
      {"newest first across the new year, no date last",
       false,
       false,
       true,
       {},
       {5, 2, 7, 3, 1, 4, 6}},
      {"all together", true, true, true, {"培训"}, {5, 7, 3}},
      {"everything blocked", false, false, false, {"科技", "销售", "开发", "测试"}, {}},
  };
  for (const auto& c : cases) {
    TSiftFilter filter;
    filter.FNewOnly = c.FNewOnly;
    filter.FOncePerJob = c.FOncePerJob;
    filter.FByDate = c.FByDate;
    for (const char* word : c.FWords) filter.FBlockWords.push_back(std::string(word));
    const TSifted sifted = Sift(cards, marks, filter, "2027-01-03");
    EXPECT_EQ(sifted.FVisible, c.FVisible) << c.FName;
    EXPECT_EQ(sifted.FTotal, cards.size()) << c.FName;
  }
}

// Block words match whole characters of any plane, folded as above: a word
// never matches a part of another character, nor a "?" a character GBK lacks.
TEST(SiftTest, BlockWordsMatchWholeCharactersOfAnyPlane) {
  const struct {
    const char* FWord;
    const char* FTitle;
    const char* FCompany;
    bool FBlocked;
  } cases[] = {
      {u8"😀", u8"🔥急招销售代表😀", u8"北京优聘", true},
      {u8"😀", u8"电话销售?", u8"北京优聘", false},
      {u8"😀", u8"销售主管🙂", u8"北京优聘", false},
      {"?", u8"🔥急招销售代表😀", u8"北京优聘", false},
      {"?", u8"电话销售?", u8"北京优聘", true},
      {"?", u8"销售顾问？", u8"北京优聘", true},  // the full-width question mark folds
      {u8"𠀁科技", u8"销售经理", u8"𠀀𠀁科技有限公司", true},
      {u8"🔥急招", u8"🔥急招销售代表😀", u8"北京优聘", true},
      {u8"ＪＡＶＡ🔥", u8"java🔥", u8"北京优聘", true},
      // The bytes of a broken word stand for U+FFFD, which no character holds.
      {"\x80", u8"开发", u8"北京优聘", false},
      {"\xF0\x9F", u8"😀", u8"北京优聘", false},
  };
  for (const auto& c : cases) {
    const std::vector<TCard> cards = {TCard{1, u8"58同城", "http://f/1", c.FCompany, c.FTitle, ""}};
    TSiftFilter filter;
    filter.FBlockWords = {c.FWord};
    const std::vector<std::int32_t> visible = Sift(cards, {TSiftMark{}}, filter, "").FVisible;
    EXPECT_EQ(visible.empty(), c.FBlocked) << c.FWord << " in " << c.FTitle << " / " << c.FCompany;
  }
}

TEST(SiftTest, DateOrderGoesByTheDayAloneWhateverTheForm) {
  // Searched on New Year's Day: cards 1, 3 and 4 are of that day, the first
  // with an hour that would put it after the other two; card 6's digit is
  // full-width.
  const char* const dates[] = {"3小时前", "12-30",  "今天", "刚刚",
                               "昨天",    "３天前", "面议", "12月31日"};
  std::vector<TCard> cards;
  std::int32_t no = 0;
  for (const char* date : dates) {
    cards.push_back(TCard{++no, std::string("赶集网"), "http://g/" + std::to_string(no),
                          std::string("甲"), std::string("乙"), std::string(date)});
  }
  TSiftFilter filter;
  filter.FByDate = true;
  const std::vector<TSiftMark> marks(cards.size());
  EXPECT_EQ(Sift(cards, marks, filter, "2027-01-01").FVisible,
            (std::vector<std::int32_t>{1, 3, 4, 5, 8, 2, 6, 7}));
  EXPECT_EQ(CardPosted(cards[5], "2027-01-01"), "2026-12-29");
}

TEST(SiftTest, SetAsideCardsHiddenOnlyWhenAsked) {
  // Cards 2 and 6 are of jobs the user set aside.
  std::vector<TCard> cards;
  std::vector<TSiftMark> marks;
  std::int32_t no = 0;
  for (const TPanelCard& card : kPanel) {
    cards.push_back(TCard{++no, std::string(card.FSite), card.FUrl, std::string(card.FCompany),
                          std::string(card.FTitle), std::string(card.FDate)});
    marks.push_back(TSiftMark{card.FNew, card.FSameAs, no == 2 || no == 6});
  }
  const struct {
    const char* FName;
    bool FHideSetAside, FNewOnly, FOncePerJob;
    std::vector<std::int32_t> FVisible;
  } cases[] = {
      {"switch off: set aside cards show", false, false, false, {1, 2, 3, 4, 5, 6, 7}},
      {"switch on", true, false, false, {1, 3, 4, 5, 7}},
      {"with new only", true, true, false, {3, 5, 7}},
      {"with once per job", true, false, true, {1, 5, 7}},
  };
  for (const auto& c : cases) {
    TSiftFilter filter;
    filter.FHideSetAside = c.FHideSetAside;
    filter.FNewOnly = c.FNewOnly;
    filter.FOncePerJob = c.FOncePerJob;
    const TSifted sifted = Sift(cards, marks, filter, "2027-01-03");
    EXPECT_EQ(sifted.FVisible, c.FVisible) << c.FName;
    EXPECT_EQ(sifted.FTotal, cards.size()) << c.FName;
  }
}

TEST(SiftTest, ChainedCopiesAreOneJob) {
  // 51job's second card of the job has a URL of its own: its copy link
  // points at ChinaHR's card, which points at 51job's first.
  std::vector<TCard> cards = {
      {1, std::string("前程无忧"), "http://a/1", std::string("甲"), std::string("乙"), "12-01"},
      {2, std::string("中华英才"), "http://c/1", std::string("甲"), std::string("乙"), "12-01"},
      {3, std::string("前程无忧"), "http://a/9", std::string("甲"), std::string("乙"), "12-01"},
      {4, std::string("前程无忧"), "http://a/4", std::string("丙"), std::string("乙"), "12-01"},
  };
  const std::vector<TSiftMark> marks = {{true, 0}, {true, 1}, {true, 2}, {true, 0}};
  TSiftFilter filter;
  filter.FOncePerJob = true;
  EXPECT_EQ(Sift(cards, marks, filter, "2026-12-17").FVisible, (std::vector<std::int32_t>{1, 4}));
}

}  // namespace
