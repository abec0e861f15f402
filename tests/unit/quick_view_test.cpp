#include "actions/UQuickView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CurlEnvironment.h"
#include "ReplayServer.h"
#include "SearchDoubles.h"
#include "TestFiles.h"
#include "web/UCodePage.h"
#include "web/UWebSpider.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

const char kUrl[] = "http://jobs.example.com/job/1.html";

// Returns the description of QuickViewDetail with its spaces removed, as the
// window shows it; an empty text when the page gave none.
std::optional<std::string> QuickViewText(TwebSpider& spider, const std::string& jobUrl,
                                         const std::string& siteName) {
  const std::optional<TQuickViewPage> detail = QuickViewDetail(spider, jobUrl, siteName);
  if (!detail) return std::nullopt;
  return RemoveSpaces(detail->FText);
}

// A job page with the detail div of every site, each naming its site, so that
// the text shows which marker was used.
const char kAllSitesPage[] =
    u8"<html><body><div class=\"nav\">导航</div>"
    u8"<div class=\"s_txt_jobs\">51job 职位 描述</div>"
    u8"<div class=\"nowjobbox-left\">ChinaHR 职位 描述</div>"
    u8"<div class=\"terminalpage-left\">Zhaopin 职位 描述</div>"
    u8"<div class=\"posCont\">58 职位 描述</div>"
    u8"<div class=\"d-c-left\">Ganji 职位 描述</div>"
    u8"</body></html>";

TEST(QuickViewTest, SiteNameChoosesFetchModeAndMarker) {
  struct {
    const char* FSiteName;
    bool FServedAsGbk;  // 51job serves GBK; the others UTF-8
    const char* FText;
  } sites[] = {
      {u8"前程无忧", true, u8"51job职位描述"},    {u8"中华英才", false, u8"ChinaHR职位描述"},
      {u8"智联招聘", false, u8"Zhaopin职位描述"}, {u8"58同城", false, u8"58职位描述"},
      {u8"赶集网", false, u8"Ganji职位描述"},
  };
  for (const auto& site : sites) {
    SCOPED_TRACE(site.FText);
    TMemorySpider spider;
    // A GBK page read as UTF-8, or a UTF-8 page read raw, would not give this text.
    spider.FPages[kUrl] =
        site.FServedAsGbk
            ? korvanta::GbkFromUtf8(kAllSitesPage, korvanta::TGbkLacking::kQuestionMark).FBytes
            : kAllSitesPage;
    EXPECT_EQ(QuickViewText(spider, kUrl, std::string(site.FSiteName)), std::string(site.FText));
    ASSERT_EQ(spider.FRequests.size(), 1u);
    EXPECT_EQ(spider.FRequests[0].first, kUrl);
    EXPECT_FALSE(spider.FRequests[0].second);
  }
}

TEST(QuickViewTest, TextIsTheWholeBlockWithoutTagsTabsAndSpaces) {
  TMemorySpider spider;
  spider.FPages[kUrl] =
      u8"<div class=\"top\">页头</div><div class=\"d-c-left\">\r\n"
      u8"\t<div class=\"t\"><b>岗位职责</b></div>\r\n"
      u8"\t<p>Sales manager&nbsp;for  East China</p>\r\n"
      u8"<div><div>负责　客户 维护</div></div>\r\n"
      u8"</div><div>页脚</div>";
  // Nested divs end at the outer close tag; "&nbsp;" and the full-width space
  // stay; Latin words run together; line breaks stay.
  EXPECT_EQ(QuickViewText(spider, kUrl, u8"赶集网"),
            u8"\r\n岗位职责\r\nSalesmanager&nbsp;forEastChina\r\n负责　客户维护\r\n");
}

TEST(QuickViewTest, UnknownSiteFetchesNothing) {
  const char* names[] = {u8"猎聘网", u8"前程无忧 ", u8"赶集", "", u8"58同城网"};
  for (const char* name : names) {
    TMemorySpider spider;
    spider.FPages[kUrl] = kAllSitesPage;
    EXPECT_EQ(QuickViewText(spider, kUrl, std::string(name)), std::nullopt) << name;
    EXPECT_TRUE(spider.FRequests.empty()) << name;
  }
}

TEST(QuickViewTest, NoDetailBlockGivesAnEmptyText) {
  struct {
    const char* FCase;
    const char* FPage;  // nullptr: the fetch fails
  } cases[] = {
      {"fetch fails", nullptr},
      {"empty page", ""},
      {"no marker", u8"<div class=\"posContent\">换了版面</div>"},
      {"div never closed", u8"<div class=\"posCont\"><div>内容</div>"},
      {"not UTF-8", "<div class=\"posCont\">\xC4\xDA\xC8\xDD</div>"},
  };
  for (const auto& c : cases) {
    TMemorySpider spider;
    if (c.FPage != nullptr) spider.FPages[kUrl] = c.FPage;
    EXPECT_EQ(QuickViewText(spider, kUrl, u8"58同城"), std::string()) << c.FCase;
    EXPECT_EQ(spider.FRequests.size(), 1u) << c.FCase;
  }
}

// The quick view's own limits are a page fetch's, with 15 s for the whole
// fetch added: a job server that trickles bytes passes the low-speed limit.
TEST(QuickViewTest, FetchGivesUpAfterFifteenSecondsInAll) {
  const TFetchLimits quick = QuickViewLimits();
  const TFetchLimits usual;
  EXPECT_EQ(quick.FTotalSeconds, 15);
  EXPECT_EQ(quick.FConnectTimeoutSeconds, usual.FConnectTimeoutSeconds);
  EXPECT_EQ(quick.FLowSpeedBytesPerSecond, usual.FLowSpeedBytesPerSecond);
  EXPECT_EQ(quick.FLowSpeedSeconds, usual.FLowSpeedSeconds);
  EXPECT_EQ(quick.FMaxBodyBytes, usual.FMaxBodyBytes);
  EXPECT_EQ(quick.FMaxRedirects, usual.FMaxRedirects);
}

// Each way a job page can give no description is told in the panel with its
// reason. The limit on the whole fetch is shortened to 2 s: the trickling
// page would pass the low-speed limit for 30 s.
TEST(QuickViewTest, PageWithoutDescriptionSaysWhy) {
  TTempDir site;
  site.Write("moved.html", u8"<div class=\"posContent\">换了版面</div>");
  site.Write("gbk.html", "<div class=\"posCont\">\xC4\xDA\xC8\xDD</div>");
  site.Write("manifest.tsv",
             "http://sh.58.com/job/trickle.shtml\t200\ttext/html\t!trickle\n"
             "http://sh.58.com/job/moved.shtml\t200\ttext/html\tmoved.html\n"
             "http://sh.58.com/job/busy.shtml\t503\ttext/html\tmoved.html\n"
             "http://sh.58.com/job/gbk.shtml\t200\ttext/html\tgbk.html\n");
  TReplayServer replay({site.Path()});
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  setenv("http_proxy", replay.ProxyUrl().c_str(), 1);
  const struct {
    const char* FPage;
    const char* FReason;
  } cases[] = {
      {"trickle", u8"连接超时"}, {"moved", u8"页面无法识别"},  {"busy", u8"服务器错误 503"},
      {"gbk", u8"页面编码错误"}, {"none", u8"页面不存在 404"},
  };
  TFetchLimits limits = QuickViewLimits();
  limits.FTotalSeconds = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FPage);
    TwebSpider spider(limits);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<TQuickViewPage> detail = QuickViewDetail(
        spider, std::string("http://sh.58.com/job/") + c.FPage + ".shtml", u8"58同城");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->FText, "");
    EXPECT_EQ(detail->FFailure,
              std::string(u8"未能读取职位页面（") + std::string(c.FReason) + u8"）");
  }
  unsetenv("http_proxy");
}

TEST(QuickViewTest, RemoveSpacesKeepsOtherWhiteSpace) {
  EXPECT_EQ(RemoveSpaces(u8" a b\tc\r\n　d  "), u8"ab\tc\r\n　d");
  EXPECT_EQ(RemoveSpaces("   "), "");
}

}  // namespace
