// Bad input at the program's edges. korvanta-cli with 10 000-character
// fields, characters GBK lacks and control characters: the search runs, and
// the keyword reaches every site's URL whole and escaped (nothing typed is
// lost, and no raw control byte gets into a request). The notice page at 10
// megabytes, fetched through the replay and read by the notice reader: the
// entries are found wherever they stand, a huge entry is kept whole, and
// malformed ones are skipped.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CliSearch.h"
#include "CurlEnvironment.h"
#include "MeasuredProcess.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "actions/UNotice.h"
#include "web/UWebSpider.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

// Returns text repeated until it is count characters long (text is ASCII
// followed by characters of three UTF-8 bytes; count is in characters).
std::string Repeat(const std::string& text, std::size_t count) {
  std::string result;
  std::size_t characters = 0;
  while (characters < count) {
    for (std::size_t i = 0; i < text.size() && characters < count; ++characters) {
      const std::size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 3;
      result += text.substr(i, length);
      i += length;
    }
  }
  return result;
}

// A CLI search of 北京 over all five sites, one page each, whose keyword is
// written into the URLs as the two encodings below.
struct TKeywordCase {
  std::string FName;
  std::string FKeyword;      // as typed (UTF-8; may be no UTF-8 at all)
  std::string FEncodedGbk;   // 51job: every GBK byte percent-encoded
  std::string FEncodedUtf8;  // the others: UTF-8, escaped for a query value
};

void PrintTo(const TKeywordCase& c, std::ostream* out) {
  *out << c.FName;
}

std::string Times(const std::string& piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += piece;
  return result;
}

const std::vector<TKeywordCase>& KeywordCases() {
  // "Java开发" (6 characters) 1666 times and "Java": 10 000 characters.
  static const std::vector<TKeywordCase> kCases = {
      {"TenThousandCharacters", Repeat("Java开发", 10000),
       Times("%4A%61%76%61%BF%AA%B7%A2", 1666) + "%4A%61%76%61",
       Times("Java%E5%BC%80%E5%8F%91", 1666) + "Java"},
      // An emoji and Hangul are not in GBK, nor is U+FFFD, which stands for a
      // byte that is no UTF-8: 51job gets "?" for each, the UTF-8 sites get
      // every character whole.
      {"CharactersGbkLacks", "Java\xF0\x9F\x98\x80\xED\x95\x9C\xFF", "%4A%61%76%61%3F%3F%3F",
       "Java%F0%9F%98%80%ED%95%9C%EF%BF%BD"},
      // A line break in the keyword must not end the request line. The
      // UTF-8 encoder lets DEL through, which the fetcher then escapes.
      {"ControlCharacters", "ja\tva\r\nX-Injected: 1\x01\x7F",
       "%6A%61%09%76%61%0D%0A%58%2D%49%6E%6A%65%63%74%65%64%3A%20%31%01%7F",
       "ja%09va%0D%0AX-Injected:%201%01%7F"},
  };
  return kCases;
}

// Returns the first search URL of a site for 北京 with the keyword encoded.
std::string FirstUrl(const std::string& site, const TKeywordCase& c) {
  std::string url = UrlBytes(ExpectedSearch(site, "北京", "java")["first_url"].AsString());
  const std::string java = site == "51job" ? "%6A%61%76%61" : "java";
  const std::size_t at = url.find(java);
  EXPECT_NE(at, std::string::npos) << url;
  if (at == std::string::npos) return url;
  return url.replace(at, java.size(), site == "51job" ? c.FEncodedGbk : c.FEncodedUtf8);
}

class CliKeywordTest : public ::testing::TestWithParam<TKeywordCase> {};

TEST_P(CliKeywordTest, ReachesEverySiteWholeAndEscaped) {
  const TKeywordCase& c = GetParam();
  const std::vector<std::string>& sites = SiteFolders();
  TSiteCounts counts;
  for (const std::string& site : sites) counts.push_back({site, 1});
  const TCliRun run = RunCliSearch("北京", c.FKeyword, counts);
  // The recorded sites know no such search: each answers its first page with
  // a 404, which leaves every site unread.
  ASSERT_EQ(run.FResult.FStatus, 3) << run.FResult.FStderr.substr(0, 2000);

  std::vector<std::string> expected;
  for (const std::string& site : sites) {
    const TJson& search = ExpectedSearch(site, "北京", "java");
    for (const TJson& url : search["lookup_urls"].Items())
      expected.push_back(UrlBytes(url.AsString()));
    if (!search["probe_url"].IsNull()) expected.push_back(FirstUrl(site, c));
    expected.push_back(FirstUrl(site, c));
  }
  EXPECT_EQ(RequestsBySite(run.FRequests), RequestsBySite(expected));
  for (const std::string& url : run.FRequests) {
    for (unsigned char byte : url)
      EXPECT_GT(byte, 0x20) << "a raw blank or control byte in " << url;
  }
  // Each site shows its first page, empty, and the search ends.
  EXPECT_EQ(run.FEvents.size(), 2 * sites.size() + 1);
  EXPECT_EQ(run.FEvents.back(), "progress:close");
}

INSTANTIATE_TEST_SUITE_P(Keywords, CliKeywordTest, ::testing::ValuesIn(KeywordCases()),
                         TCaseName());

// A city no site lists, however long, costs each site its entry page only.
TEST(CliCityTest, TenThousandCharacterCityEndsAtTheEntryPages) {
  TSiteCounts counts;
  for (const std::string& site : SiteFolders()) counts.push_back({site, 1});
  const TCliRun run = RunCliSearch(Repeat("北", 10000) + "\t\x01", "java", counts);
  ASSERT_EQ(run.FResult.FStatus, 0) << run.FResult.FStderr;
  std::vector<std::string> entries;
  for (const auto& [site, count] : counts) {
    entries.push_back(
        UrlBytes(ExpectedSearch(site, "北京", "java")["lookup_urls"].Items()[0].AsString()));
  }
  EXPECT_EQ(RequestsBySite(run.FRequests), RequestsBySite(entries));
  EXPECT_EQ(run.FEvents, std::vector<std::string>{"progress:close"});
}

// The notice page served by a replay of this test, fetched as at start-up.
class NoticeTest : public ::testing::Test {
 protected:
  TNoticeInfo Read(const std::string& pageUtf8, double& seconds) {
    TTempDir dir;
    dir.Write("2.html", pageUtf8);
    dir.Write("manifest.tsv", NoticeUrl() + "\t200\ttext/html; charset=utf-8\t2.html\n");
    TReplayServer replay({dir.Path()});
    // The fetcher reads the proxy setting per request; no other thread runs.
    setenv("http_proxy", replay.ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    const auto start = std::chrono::steady_clock::now();
    const TNoticeInfo info = ReadNoticePage(TwebSpider().GetPageUtf8(NoticeUrl()));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsetenv("http_proxy");
    return info;
  }
};

const std::size_t kTenMegabytes = 10u << 20;

// A plain build reads such a page in about a second and a sanitizer build in
// up to twenty; a read that went over the text once per entry or per marker
// would take hours.
const double kMaxSeconds = 60;

std::string Filler(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "<p>公告 notice - 2024</p>\n";
  return text;
}

TEST_F(NoticeTest, TenMegabytesWithTheEntriesAtTheEnd) {
  double seconds = 0;
  const TNoticeInfo info = Read(Filler(kTenMegabytes) +
                                    "#bmsg#最后的消息#emsg##bredirect#80-http://x.test/b.html"
                                    "#eredirect##gegz#页脚#gegz#",
                                seconds);
  EXPECT_EQ(info.FMessage, u8"最后的消息");
  EXPECT_FALSE(info.FForce);
  ASSERT_TRUE(info.FBannerHeight.has_value());
  EXPECT_EQ(*info.FBannerHeight, 80);
  EXPECT_EQ(info.FBannerAddress, std::optional<std::string>("http://x.test/b.html"));
  EXPECT_EQ(info.FFooterText, u8"页脚");
  EXPECT_LT(seconds, kMaxSeconds);
}

TEST_F(NoticeTest, TenMegabyteMessageIsKeptWhole) {
  const std::string message = Filler(kTenMegabytes);
  double seconds = 0;
  const TNoticeInfo info = Read("#bmsg#" + message + "#emsg#", seconds);
  EXPECT_EQ(info.FMessage, message);
  EXPECT_EQ(info.FFooterText, DefaultFooterText());
  EXPECT_LT(seconds, kMaxSeconds);
}

TEST_F(NoticeTest, TenMegabyteRedirectAndFooterMarkersAreSkipped) {
  double seconds = 0;
  // A height of ten million digits is no integer; a page of footer markers
  // has nothing between the first two.
  const TNoticeInfo info = Read("#bredirect#" + std::string(kTenMegabytes, '9') +
                                    "-http://x.test/#eredirect#" + Times("#gegz#", 1 << 20),
                                seconds);
  EXPECT_FALSE(info.FBannerHeight.has_value());
  EXPECT_FALSE(info.FBannerAddress.has_value());
  EXPECT_EQ(info.FFooterText, DefaultFooterText());
  EXPECT_LT(seconds, kMaxSeconds);
}

TEST_F(NoticeTest, TenMegabytesWithOneStrayByteReadAsNoNotice) {
  double seconds = 0;
  const TNoticeInfo info =
      Read("#bmsg#hello#emsg#" + Filler(kTenMegabytes / 2) + "\xFF" + Filler(kTenMegabytes / 2),
           seconds);
  EXPECT_TRUE(info.FMessage.empty());
  EXPECT_EQ(info.FFooterText, DefaultFooterText());
  EXPECT_LT(seconds, kMaxSeconds);
}

}  // namespace
