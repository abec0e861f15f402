// The search form check: the tests in their order, the first failing one's
// message, and what the request holds afterwards.
#include "search/USearchForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TCase {
  const char* FName;
  std::string FCity, FKeyword;
  // Per site in the order of Sites().
  bool FChecked[kSiteCount];
  std::string FCounts[kSiteCount];
  const char* FMessage;  // UTF-8; nullptr: the check passes
  std::int32_t
      FExpectedCounts[kSiteCount];  // the request's counts afterwards; they start as 0,0,0,0,77
};

TSearchForm FormOfCase(const TCase& c) {
  TSearchForm form;
  form.FCity = c.FCity;
  form.FKeyword = c.FKeyword;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    form.FChecked[i] = c.FChecked[i];
    form.FCounts[i] = c.FCounts[i];
  }
  return form;
}

TEST(SearchFormTest, TestsInOrderWithTheirMessages) {
  const std::string city = u8"北京";
  const std::string kw = u8"java开发";
  const TCase cases[] = {
      {"default page",
       "",
       "",
       {},
       {"1", "1", "1", "1", "1"},
       u8"请输入城市名称。",
       {0, 0, 0, 0, 77}},
      {"city of blanks and control bytes",
       std::string(" \t\r\n\0 ", 6),
       kw,
       {true},
       {"1"},
       u8"请输入城市名称。",
       {0, 0, 0, 0, 77}},
      {"empty keyword with empty city",
       "",
       "",
       {true},
       {"1"},
       u8"请输入城市名称。",
       {0, 0, 0, 0, 77}},
      {"keyword of blanks", city, "   ", {true}, {"1"}, u8"请输入职位关键字。", {0, 0, 0, 0, 77}},
      {"nothing ticked, letters in counts",
       city,
       kw,
       {},
       {"abc", "x", "", "-", "?"},
       u8"请选择至少一家搜索网站。",
       {}},
      {"51job count not a number stops before ChinaHR",
       city,
       kw,
       {true, true},
       {"two", "3"},
       u8"请输入正确的前程无忧搜索页数。",
       {}},
      {"ChinaHR count not a number",
       city,
       kw,
       {false, true},
       {"x", "3x"},
       u8"请输入正确的中华英才搜索页数。",
       {}},
      {"Zhaopin trailing space",
       city,
       kw,
       {true, true, true},
       {"2", "3", "4 "},
       u8"请输入正确的智联招聘搜索页数。",
       {2, 3, 0}},
      {"58 empty count",
       city,
       kw,
       {false, false, false, true},
       {"", "", "", ""},
       u8"请输入正确的58同城搜索页数。",
       {}},
      {"Ganji out of range",
       city,
       kw,
       {false, false, false, false, true},
       {"", "", "", "", "2147483648"},
       u8"请输入正确的赶集网搜索页数。",
       {}},
      {"hexadecimal count", city, kw, {true}, {"0x1F"}, u8"请输入正确的前程无忧搜索页数。", {}},
      {"full-width digit", city, kw, {true}, {u8"１"}, u8"请输入正确的前程无忧搜索页数。", {}},
      {"leading space, sign, zero and negative counts pass",
       city,
       kw,
       {true, true, true, true, true},
       {" 3", "+2", "0", "-1", "-2147483648"},
       nullptr,
       {3, 2, 0, -1, -2147483647 - 1}},
      {"unticked sites get 0 whatever they hold",
       city,
       kw,
       {false, true, false, false, false},
       {"9", "5", "9", "9", "x"},
       nullptr,
       {0, 5, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TSearchRequest request;
    request.FPages[SiteNo("ganji")] = 77;  // what an earlier check left
    std::string message = "unchanged";
    const bool passed = CheckSearchForm(FormOfCase(c), request, message);
    if (c.FMessage == nullptr) {
      EXPECT_TRUE(passed) << c.FName << ": " << message;
      EXPECT_EQ(message, "unchanged") << c.FName;
    } else {
      EXPECT_FALSE(passed) << c.FName;
      EXPECT_EQ(message, c.FMessage) << c.FName;
    }
    // City and keyword failures leave the counts alone; after them the counts
    // are reset and filled site by site up to the failing one.
    for (std::size_t site = 0; site < kSiteCount; ++site) {
      EXPECT_EQ(request.FPages[site], c.FExpectedCounts[site]) << c.FName << " site " << site;
    }
  }
}

TEST(SearchFormTest, TextsAreStoredAsTyped) {
  TSearchForm form;
  form.FCity = u8" 广州 ";
  form.FKeyword = u8"\t销售 经理\n";
  form.FChecked[SiteNo("58")] = true;
  form.FCounts[SiteNo("58")] = "2";
  TSearchRequest request;
  std::string message;
  ASSERT_TRUE(CheckSearchForm(form, request, message));
  EXPECT_EQ(request.FCity, form.FCity);
  EXPECT_EQ(request.FKeyword, form.FKeyword);
  EXPECT_EQ(request.FPages[SiteNo("58")], 2);
}

TEST(SearchFormTest, FailedCheckKeepsWhatPassedBeforeIt) {
  TSearchForm form;
  form.FCity = u8"上海";
  TSearchRequest request;
  request.FKeyword = "old";
  std::string message;
  EXPECT_FALSE(CheckSearchForm(form, request, message));
  EXPECT_EQ(request.FCity, form.FCity);
  EXPECT_EQ(request.FKeyword, "old");  // its test failed: not stored
}

// The form of a request, as a kept search or the last search fills it in,
// passes the check into that same request; a site without pages is left
// unticked even when another had a count before.
TEST(SearchFormTest, FormOfARequestChecksBackIntoIt) {
  TSearchRequest oneSite, everySite;
  oneSite.FCity = u8"上海";
  oneSite.FKeyword = u8"销售";
  oneSite.FPages[SiteNo("58")] = 3;
  everySite.FCity = u8" 广州 ";
  everySite.FKeyword = "java";
  for (std::size_t i = 0; i < kSiteCount; ++i) everySite.FPages[i] = static_cast<int>(i) + 1;
  for (const TSearchRequest& request : {oneSite, everySite}) {
    const TSearchForm form = FormOf(request);
    TSearchRequest checked;
    checked.FPages.fill(9);
    std::string message;
    ASSERT_TRUE(CheckSearchForm(form, checked, message)) << message;
    EXPECT_EQ(checked.FCity, request.FCity);
    EXPECT_EQ(checked.FKeyword, request.FKeyword);
    EXPECT_EQ(checked.FPages, request.FPages);
    for (std::size_t i = 0; i < kSiteCount; ++i) {
      EXPECT_EQ(form.FChecked[i], request.FPages[i] != 0) << Sites()[i].FId;
    }
  }
}

}  // namespace
