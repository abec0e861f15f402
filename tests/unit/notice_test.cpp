/*
 * Checks how a notice page becomes a TNoticeInfo, how the banner height is limited, and how the
 * notice is fetched. ReadNoticePage is driven by a table of page texts built from the marker pairs
 * msg, force, redirect and gegz, and each row gives the fields expected back. BannerHeight is
 * checked on pairs of asked and window heights. FetchNoticePage runs once against a recorded page
 * and once against a silent host, both through a replay server that curl reaches through the
 * http_proxy variable. The TCurlEnvironment is registered as a gtest global environment, so it is
 * set up before any test here runs.
 */
#include "actions/UNotice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "CurlEnvironment.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "web/UWebSpider.h"

namespace {

// AddGlobalTestEnvironment hands the environment to gtest, which sets it up before the first test;
// the constant exists only so the call runs during static initialisation.
auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

// One row of the ReadNoticePage table: the page text given and each field expected back.
struct TNoticeCase {
  const char* FName;
  std::string FPage;
  std::string FMessage;
  bool FForce;
  // In every row FHeight and FAddress are either both set or both empty, so a banner is read whole
  // or not at all.
  std::optional<std::int32_t> FHeight;
  std::optional<std::string> FAddress;
  std::string FFooter;
};

TEST(NoticeTest, ReadsEachEntry) {
  // Rows expect this footer when the page gives no usable gegz pair; rows that set force expect an
  // empty footer instead.
  const std::string footer = DefaultFooterText();
  const std::string hello = u8"新版本已发布，请下载。";
  const TNoticeCase cases[] = {
      {"empty page", "", "", false, {}, {}, footer},
      {"no markers", "<html>nothing here</html>", "", false, {}, {}, footer},
      {"message", "x#bmsg#" + hello + "#emsg#y", hello, false, {}, {}, footer},
      {"empty message", "#bmsg##emsg#", "", false, {}, {}, footer},
      {"message then force", "#bmsg#" + hello + "#emsg##bforce#1#eforce#", hello, true, {}, {}, ""},
      {"force skips the rest",
       "#bforce#yes#eforce##bredirect#80-http://ad.example.com/#eredirect#"
       "#gegz#remote#gegz#",
       "",
       true,
       {},
       {},
       ""},
      {"empty force", "#bforce##eforce#", "", false, {}, {}, footer},
      {"redirect", "#bredirect#120-http://ad.example.com/banner.html#eredirect#", "", false, 120,
       "http://ad.example.com/banner.html", footer},
      {"redirect address with a hyphen",
       "#bredirect#90-http://ad.example.com/top-banner.html#eredirect#", "", false, 90,
       "http://ad.example.com/top", footer},
      {"redirect height with a sign", "#bredirect#+0-http://ad.example.com/#eredirect#", "", false,
       0, "http://ad.example.com/", footer},
      {"redirect height not a number",
       "#bredirect#abc-http://ad.example.com/#eredirect#",
       "",
       false,
       {},
       {},
       footer},
      {"redirect height with a space",
       "#bredirect#120 -http://ad.example.com/#eredirect#",
       "",
       false,
       {},
       {},
       footer},
      {"redirect without address", "#bredirect#120#eredirect#", "", false, {}, {}, footer},
      {"redirect with empty address", "#bredirect#120-#eredirect#", "", false, {}, {}, footer},
      {"redirect without height",
       "#bredirect#-http://ad.example.com/#eredirect#",
       "",
       false,
       {},
       {},
       footer},
      {"malformed redirect still reads the footer",
       "#bredirect#big-#eredirect##gegz#remote#gegz#",
       "",
       false,
       {},
       {},
       "remote"},
      {"footer",
       "#gegz#" + std::string(u8"<b>欢迎</b>访问") + "#gegz#",
       "",
       false,
       {},
       {},
       u8"<b>欢迎</b>访问"},
      {"footer between the first two of three",
       "#gegz#one#gegz#two#gegz#",
       "",
       false,
       {},
       {},
       "one"},
      {"one footer marker only", "#gegz#remote", "", false, {}, {}, footer},
      {"empty footer", "#gegz##gegz#", "", false, {}, {}, footer},
      {"entries in any order",
       "#gegz#f#gegz##bredirect#60-http://a.example.com/#eredirect##bmsg#m#emsg#", "m", false, 60,
       "http://a.example.com/", "f"},
      {"capital markers mark nothing",
       "#BMSG#m#EMSG##BFORCE#1#EFORCE##BREDIRECT#60-http://a.example.com/#EREDIRECT#"
       "#GEGZ#f#GEGZ#",
       "",
       false,
       {},
       {},
       footer},
  };
  for (const TNoticeCase& c : cases) {
    // Every row runs inside one test, so the trace names the row that failed.
    SCOPED_TRACE(c.FName);
    const TNoticeInfo info = ReadNoticePage(c.FPage);
    EXPECT_EQ(info.FMessage, c.FMessage);
    EXPECT_EQ(info.FForce, c.FForce);
    EXPECT_EQ(info.FBannerHeight, c.FHeight);
    EXPECT_EQ(info.FBannerAddress, c.FAddress);
    EXPECT_EQ(info.FFooterText, c.FFooter);
  }
}

// The banner keeps the search page under it usable: at most 300 px and a
// third of the window, whatever height the notice asks for.
TEST(NoticeTest, BannerHeightStaysWithinTheWindow) {
  // Asked height, window height, expected result. 250 in a 600 window gives 200, a third of the
  // window; 150 in a window of 2 gives 0, since 2/3 truncates to 0; negative asks give 0;
  // INT32_MAX gives 300.
  const struct {
    std::int32_t FAsked;
    int FWindow;
    int FHeight;
  } cases[] = {
      {120, 1000, 120},   {300, 1000, 300},       {301, 1000, 300}, {100000, 1000, 300},
      {100000, 600, 200}, {250, 600, 200},        {0, 600, 0},      {-40, 600, 0},
      {150, 2, 0},        {2147483647, 900, 300}, {90, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BannerHeight(c.FAsked, c.FWindow), c.FHeight) << c.FAsked << " in " << c.FWindow;
  }
}

TEST(NoticeTest, DefaultFooter) {
  // The exact footer text; ReadsEachEntry uses it whenever a page has no usable footer and no
  // force.
  EXPECT_EQ(DefaultFooterText(), u8"本页面由找工作、跳槽的最佳小帮手 - Korvanta生成,欢迎多多宣传!");
}

// The notice fetch through korvanta-replay. A host that accepts and never
// answers would hold a page fetch for half a minute and more; the notice
// gives up within seconds.
TEST(FetchNoticeTest, ReadsTheNoticeAndGivesUpASilentHostSoon) {
  // "!never" is a replay fault mode; the comment above the test describes it as a host that
  // accepts the connection and never answers.
  TTempDir silent;
  silent.Write("manifest.tsv", NoticeUrl() + "\t200\ttext/html\t!never\n");
  // Passing the bytes through c_str() keeps only what comes before the first zero byte, and that
  // is the text the fetch is expected to return.
  const std::string recorded =
      std::string(ReadFileBytes(KORVANTA_FIXTURES_DIR "/sites/notice/2.html").c_str());
  const struct {
    const char* FName;
    std::string FDir;
    std::string FExpected;
  } cases[] = {
      {"recorded notice", KORVANTA_FIXTURES_DIR "/sites/notice", recorded},
      {"host never answers", silent.Path(), ""},
  };
  // curl honours no_proxy in either spelling, so both are cleared to send every fetch to the
  // replay server.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    TReplayServer replay({c.FDir});
    setenv("http_proxy", replay.ProxyUrl().c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    // A fresh spider with the notice's own limits for each case.
    TwebSpider spider(NoticeLimits());
    EXPECT_EQ(FetchNoticePage(spider), c.FExpected);
    // The silent host can only finish inside 15 s if the NoticeLimits end the fetch early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // Cleared before the replay server goes out of scope, so later cases and tests do not use a
    // proxy that no longer exists.
    unsetenv("http_proxy");
  }
  // Checked after the loop: if the recorded text were empty, the first case could not be told
  // apart from the silent host.
  ASSERT_FALSE(recorded.empty());
}

}  // namespace
