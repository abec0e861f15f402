// The search worker with a recording host and a fetcher that answers from
// memory: hand-overs in order, card numbering, the card template, the 51job
// site run's city lookup and pager, host failures, sites read side by side
// handing over and telling what they do one after another, and the detached
// thread. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CurlEnvironment.h"
#include "RawHttp.h"
#include "SearchDoubles.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"
#include "search/USearchHost.h"
#include "web/UCodePage.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

const char kHost51jobSearch[] = "search.51job.com";
const char kHost58Main[] = "www.58.com";
const char kHostChinahr[] = "www.chinahr.com";

// A search: the pages the fetcher knows, the request, what came of it.
struct TSearchRun {
  std::map<std::string, std::string> FPages;
  std::vector<std::string> FFetched;  // read once the search has ended
  std::mutex FFetchedLock;

  TJobSearch::TSpiderFactory Factory() {
    return [this] { return std::make_unique<TMemorySpider>(FPages, FFetched, FFetchedLock); };
  }
};

TSearchRequest Request51job(const char* cityUtf8, const char* keywordUtf8, int pages) {
  TSearchRequest request;
  request.FCity = cityUtf8;
  request.FKeyword = keywordUtf8;
  request.FPages[SiteNo("51job")] = pages;
  return request;
}

std::string Url51jobEntry() {
  return std::string("http://") + kHost51jobSearch + "/jobsearch/advance_search.php?stype=2";
}

// The first search URL of 51job for an area code and the encoded keyword.
std::string Url51jobSearch(const std::string& areaCode, const std::string& encodedKeyword) {
  return std::string("http://") + kHost51jobSearch +
         "/jobsearch/search_result.php?fromJs=1&jobarea=" + areaCode +
         "%2C00&funtype=0000&industrytype=00&keyword=" + encodedKeyword +
         "&keywordtype=1&lang=c&stype=2&postchannel=0000&fromType=1";
}

std::string CityLink(const std::string& areaCode) {
  return "http://search.51job.com/list/" + areaCode + "%252C00,000000,0000,00,9,99,%2B,2,1.html";
}

// Returns the GBK bytes of a 51job page.
std::string Gbk(const std::string& page) {
  return korvanta::GbkFromUtf8(page, korvanta::TGbkLacking::kQuestionMark).FBytes;
}

// The 51job advanced-search page (GBK) with the given anchors in its city block.
std::string EntryPage51job(const std::string& anchorsUtf8) {
  return Gbk(u8"<html><body><div>热门城市</div><table id=\"typeSearchTbl2\"><tr><td>" +
             anchorsUtf8 +
             u8"</td></tr></table><div class=\"redbott\">版权所有</div></body></html>");
}

struct TRow {
  std::string FUrl, FTitle, FCompany, FDate;  // UTF-8
};

// A 51job result page (GBK); an empty nextUrl gives a pager without "pageron.gif".
std::string ResultPage51job(const std::vector<TRow>& rows, const std::string& nextUrl) {
  std::string html = "<html><body><div class=\"resultListDiv\"><table>";
  for (const TRow& row : rows) {
    html += "<tr class=\"tr0\"><td class=\"td1\"><input type=\"checkbox\"><a href=\"" + row.FUrl +
            "\" target=\"_blank\">" + row.FTitle + "</a></td><td class=\"td2\"><a href=\"#\">" +
            row.FCompany + "</a></td><td class=\"td3\">广州</td><td class=\"td4\">" + row.FDate +
            "</td></tr>";
  }
  html += "</table></div><div class=\"bt_center clearboth\"><a href=\"#top\">1</a> ";
  html += nextUrl.empty() ? "<img src=\"/im/pageroff.gif\">"
                          : "<a href=\"" + nextUrl + "\"><img src=\"/im/pageron.gif\"></a>";
  html += "</div></body></html>";
  return Gbk(html);
}

std::vector<TRow> Rows(const std::string& prefix, int count) {
  std::vector<TRow> rows;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"http://jobs.51job.com/" + prefix + n + ".html", "Java工程师" + prefix + n,
                    "公司" + prefix + n, "12-0" + n});
  }
  return rows;
}

std::vector<std::int32_t> CardNumbers(const TEvent& event) {
  std::vector<std::int32_t> numbers;
  for (const TCard& card : event.FCards) numbers.push_back(card.FNo);
  return numbers;
}

// Returns the events as "P:text" and "R:n,n,..." lines, UTF-8, for comparing whole runs.
std::vector<std::string> Summary(const std::vector<TEvent>& events) {
  std::vector<std::string> lines;
  for (const TEvent& event : events) {
    if (event.FKind == "progress") {
      lines.push_back("P:" + event.FText);
    } else {
      std::string line = "R:";
      for (std::int32_t no : CardNumbers(event)) line += std::to_string(no) + ",";
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(CardHtmlTest, MatchesTheTemplateByteForByte) {
  TSearchRun run;
  run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
  run.FPages[Url51jobSearch("030200", "%6A%61%76%61")] =
      ResultPage51job({{"http://jobs.51job.com/guangzhou/1.html?s=0&t=1", "Java开发工程师",
                        "广州云帆科技有限公司", "12-15"}},
                      "");
  TSearchRequest request = Request51job(u8"广州", "java", 1);
  request.FCardNo = 41;  // numbering goes on from the request's number
  TRecordingHost host(request);
  TJobSearch(host, run.Factory()).Execute();

  ASSERT_EQ(host.FEvents.size(), 3u);
  const std::string expected = std::string(
      u8"<div id=\"ctP_42\" class=\"contentPanel\">"
      u8"<span id=\"span1_42\" style=\"display:none\">"
      u8"http://jobs.51job.com/guangzhou/1.html?s=0&t=1</span>"
      u8"<a id=\"a1_42\" aria-label=\"快速查看：Java开发工程师 — 广州云帆科技有限公司\" "
      u8"href=\"javascript:void(null)\" onclick=\"sendCommand2(42, "
      u8"'quickview');\">快速查看</a>&nbsp;"
      u8"<a id=\"a2_42\" href=\"javascript:void(null)\" onclick=\"sendCommand2(42, "
      u8"'explore');\" >浏览器查看</a>&nbsp;"
      u8"<a id=\"a3_42\" href=\"javascript:void(null)\" onclick=\"sendCommand2(42, "
      u8"'save');\" >保存</a><br/>"
      u8"<span id=\"span2_42\">来源网站：前程无忧 公司名称：广州云帆科技有限公司</span><br/>"
      u8"<span id=\"span3_42\">职位名称：Java开发工程师 发布日期：12-15</span></div>");
  EXPECT_EQ(host.FEvents[1].FText, expected);
  ASSERT_EQ(host.FEvents[1].FCards.size(), 1u);
  const TCard& card = host.FEvents[1].FCards[0];
  EXPECT_EQ(card.FNo, 42);
  EXPECT_EQ(card.FSite, u8"前程无忧");
  EXPECT_EQ(card.FUrl, "http://jobs.51job.com/guangzhou/1.html?s=0&t=1");
  EXPECT_EQ(card.FCompany, u8"广州云帆科技有限公司");
  EXPECT_EQ(card.FTitle, u8"Java开发工程师");
  EXPECT_EQ(card.FDate, "12-15");
}

TEST(CardHtmlTest, EscapesAnglesInFetchedValuesOnly) {
  struct TCase {
    std::string FSite, FUrl, FCompany, FTitle, FDate;
    std::string FExpectedPiece;
  };
  const TCase cases[] = {
      {"S", "http://x/?a=<b>", "C", "T", "D",
       "style=\"display:none\">http://x/?a=&lt;b&gt;</span>"},
      {"S", "U", "<script>x</script>", "T", "D", "&lt;script&gt;x&lt;/script&gt;</span>"},
      {"S", "U", "C", "a<b", "D", u8"a&lt;b 发布日期："},
      {"S", "U", "C", "T", "<i>1</i>", "&lt;i&gt;1&lt;/i&gt;</span></div>"},
      {"S", "http://x/?a=1&amp;b=2", "R&amp;D", "T", "D", "http://x/?a=1&amp;b=2</span>"},
      {"S", "U", "R&amp;D &nbsp;", "T", "D", "R&amp;D &nbsp;</span>"},
      {"<S>", "U", "C", "T", "D", std::string(u8"来源网站：") + "<S> "},
  };
  for (const TCase& c : cases) {
    const std::string card = CardHtml({0, c.FSite, c.FUrl, c.FCompany, c.FTitle, c.FDate});
    EXPECT_NE(card.find(c.FExpectedPiece), std::string::npos) << card;
  }
  // Values holding a "%d" or a zero byte are inserted as they are.
  const std::string odd = CardHtml({0, "S", std::string("a\0b", 3), "%d%s", "T", "D"});
  EXPECT_NE(odd.find(std::string(">a\0b</span>", 11)), std::string::npos);
  EXPECT_NE(odd.find(std::string(u8"公司名称：") + "%d%s</span>"), std::string::npos);
}

TEST(WorkerTest, CountsOfZeroOrLessHandOverOnlyClose) {
  TSearchRun run;
  TSearchRequest request = Request51job(u8"广州", "java", 0);
  request.FPages[SiteNo("chinahr")] = -1;
  request.FPages[SiteNo("zhaopin")] = 0;
  request.FPages[SiteNo("58")] = -2147483647 - 1;
  request.FPages[SiteNo("ganji")] = 0;
  TRecordingHost host(request);
  TJobSearch(host, run.Factory()).Execute();
  EXPECT_EQ(Summary(host.FEvents), std::vector<std::string>{"P:close"});
  EXPECT_TRUE(run.FFetched.empty());
}

TEST(WorkerTest, NumbersRunOnAcrossPagesAndSites) {
  TSearchRun run;
  run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
  const std::string page2 = "http://search.51job.com/list/030200,000000,0000,00,9,99,java,2,2.html";
  const std::string page3 = "http://search.51job.com/list/030200,000000,0000,00,9,99,java,2,3.html";
  const std::string page4 = "http://search.51job.com/list/030200,000000,0000,00,9,99,java,2,4.html";
  run.FPages[Url51jobSearch("030200", "%6A%61%76%61")] = ResultPage51job(Rows("a", 3), page2);
  run.FPages[page2] = ResultPage51job({}, page3);  // no rows, but a next page
  run.FPages[page3] = ResultPage51job(Rows("c", 2), page4);
  // ChinaHR's city page is missing: that site hands over nothing.
  // 58 (UTF-8) lists the city and has one page of two rows.
  run.FPages[std::string("http://") + kHost58Main + "/changecity.aspx"] =
      "<dl id=\"clist\"><dd><a href=\"http://gz.58.com/\">广州</a></dd></dl>"
      "<div class=\"footer\"></div>";
  run.FPages["http://gz.58.com/job/?key=java"] =
      "<div id=\"infolist\">"
      "<dl logr=\"1\"><dt><a href=\"http://gz.58.com/j/1.html\">司机</a></dt>"
      "<dd class=\"w271\">甲公司</dd><dd class=\"w68\">今天</dd></dl>"
      "<dl logr=\"2\"><dt><a href=\"http://gz.58.com/j/2.html\">厨师</a></dt>"
      "<dd class=\"w271\">乙公司</dd><dd class=\"w68\">昨天</dd></dl></div>";

  TSearchRequest request = Request51job(u8"广州", "java", 3);
  request.FPages[SiteNo("chinahr")] = 1;
  request.FPages[SiteNo("58")] = 1;
  TRecordingHost host(request);
  TJobSearch(host, run.Factory()).Execute();

  EXPECT_EQ(Summary(host.FEvents),
            (std::vector<std::string>{"P:前程无忧第1页", "R:1,2,3,", "P:前程无忧第2页",
                                      "R:", "P:前程无忧第3页", "R:4,5,", "P:58同城第1页", "R:6,7,",
                                      "P:close"}));
  // Each batch holds the cards of its own page and nothing else.
  for (const TEvent& event : host.FEvents) {
    if (event.FKind != "results") continue;
    std::string expected;
    for (const TCard& card : event.FCards) {
      expected += "<div id=\"ctP_" + std::to_string(card.FNo) + "\"";
    }
    std::string found;
    for (std::size_t at = event.FText.find("<div id="); at != std::string::npos;
         at = event.FText.find("<div id=", at + 1)) {
      found += event.FText.substr(at, event.FText.find(' ', at + 5) - at);
    }
    EXPECT_EQ(found, expected);
  }
  // The fourth 51job page is linked from the third but not read.
  EXPECT_EQ(std::count(run.FFetched.begin(), run.FFetched.end(), page4), 0);
  EXPECT_EQ(std::count(run.FFetched.begin(), run.FFetched.end(),
                       std::string("http://") + kHostChinahr + "/"),
            1);
}

TEST(WorkerTest, HostFailureEndsTheSearchWithoutClose) {
  // Calls: 0 ReadParams, 1 progress page 1, 2 batch page 1, 3 progress page 2.
  for (int failAt : {0, 1, 2, 3}) {
    TSearchRun run;
    run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
    const std::string page2 = "http://search.51job.com/p2.html";
    run.FPages[Url51jobSearch("030200", "%6A%61%76%61")] = ResultPage51job(Rows("a", 2), page2);
    run.FPages[page2] = ResultPage51job(Rows("b", 2), "");
    TSearchRequest request = Request51job(u8"广州", "java", 2);
    request.FPages[SiteNo("58")] = 1;
    TRecordingHost host(request);
    host.FFailAtCall = failAt;
    // One after another: sites side by side may have fetched before the failure.
    TJobSearch worker(host, run.Factory(), TJobSearch::TSiteOrder::kOneAfterAnother);
    EXPECT_THROW(worker.Execute(), std::runtime_error) << failAt;
    // Every hand-over up to the failing one, and nothing after it.
    EXPECT_EQ(host.FEvents.size(), static_cast<std::size_t>(failAt)) << failAt;
    for (const TEvent& event : host.FEvents) EXPECT_NE(event.FText, "close");
    EXPECT_EQ(std::count(run.FFetched.begin(), run.FFetched.end(), page2), 0) << failAt;
    EXPECT_EQ(std::count(run.FFetched.begin(), run.FFetched.end(),
                         std::string("http://") + kHost58Main + "/changecity.aspx"),
              0)
        << failAt;
  }
}

// The pages, log and gate of a search whose fetchers may outlive the test's
// worker (a site thread ends after the search that started it has failed).
// The fetchers share it, so nothing they touch goes away before them.
class TSharedPages : public std::enable_shared_from_this<TSharedPages> {
 public:
  std::map<std::string, std::string> FPages;  // set before the search
  std::string FHeldAddress;                   // a fetch of this address waits until Open
  std::string FOpenWhenGone;  // Open once a fetcher that fetched this address is gone
  std::string FThrowOn;       // a fetch of this address throws

  TJobSearch::TSpiderFactory Factory();

  void Open() {
    std::lock_guard<std::mutex> lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }
  // Returns false when a held fetch waited 10 s in vain.
  bool HeldFetchWasOpened() {
    std::lock_guard<std::mutex> lock(FLock);
    return !FHeldInVain;
  }
  // Waits until every fetcher made is gone; false when some outlive 10 s.
  bool AllFetchersGone() {
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::seconds(10), [this] { return FAlive == 0; });
  }
  std::vector<std::string> Fetched() {
    std::lock_guard<std::mutex> lock(FLock);
    return FFetched;
  }

 private:
  friend class TSharedSpider;

  std::mutex FLock;
  std::condition_variable FChanged;
  bool FOpen = false;
  bool FHeldInVain = false;
  int FAlive = 0;
  std::vector<std::string> FFetched;
};

class TSharedSpider : public TwebSpider {
 public:
  explicit TSharedSpider(std::shared_ptr<TSharedPages> pages) : FShared(std::move(pages)) {
    std::lock_guard<std::mutex> lock(FShared->FLock);
    ++FShared->FAlive;
  }
  ~TSharedSpider() override {
    std::lock_guard<std::mutex> lock(FShared->FLock);
    --FShared->FAlive;
    if (FFetchedOpener) FShared->FOpen = true;
    FShared->FChanged.notify_all();
  }

  std::string GetPage(const std::string& address, bool) override {
    TSharedPages& shared = *FShared;
    std::unique_lock<std::mutex> lock(shared.FLock);
    shared.FFetched.push_back(address);
    if (address == shared.FOpenWhenGone) FFetchedOpener = true;
    if (address == shared.FThrowOn) throw std::runtime_error("fetch failure");
    // A held fetch ends, as the program's own does, once the fetcher is stopped.
    if (address == shared.FHeldAddress) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!shared.FOpen && !Stopped() && std::chrono::steady_clock::now() < deadline) {
        shared.FChanged.wait_for(lock, std::chrono::milliseconds(5));
      }
      if (!shared.FOpen && !Stopped()) shared.FHeldInVain = true;
    }
    auto found = shared.FPages.find(address);
    // An address it does not know is refused, as by a site that is down.
    FLastOutcome = TFetchOutcome();
    FLastOutcome.FAddress = address;
    if (found == shared.FPages.end()) {
      FLastOutcome.FKind = TFetchKind::ConnectionRefused;
      return std::string();
    }
    FLastOutcome.FHttpStatus = 200;
    return found->second;
  }

 private:
  std::shared_ptr<TSharedPages> FShared;
  bool FFetchedOpener = false;
};

TJobSearch::TSpiderFactory TSharedPages::Factory() {
  return [shared = shared_from_this()] { return std::make_unique<TSharedSpider>(shared); };
}

std::string Url58Entry() {
  return std::string("http://") + kHost58Main + "/changecity.aspx";
}

// The URL of 58's result page n for 广州 and "java".
std::string Url58Page(int n) {
  return n == 1 ? "http://gz.58.com/job/?key=java"
                : "http://gz.58.com/job/pn" + std::to_string(n) + "/";
}

// A 58 result page (UTF-8) of rows named after its number, with a next link
// unless it is the last.
std::string ResultPage58(int n, int rows, bool last) {
  std::string html = "<div id=\"infolist\">";
  for (int i = 1; i <= rows; ++i) {
    const std::string id = std::to_string(n) + "-" + std::to_string(i);
    html += "<dl logr=\"" + id + "\"><dt><a href=\"http://gz.58.com/j/" + id + ".html\">司机" + id +
            "</a></dt><dd class=\"w271\">公司" + id + "</dd><dd class=\"w68\">今天</dd></dl>";
  }
  html += "</div><div class=\"pager\">";
  if (!last) html += "<a class=\"next\" href=\"/job/pn" + std::to_string(n + 1) + "/\">下一页</a>";
  return html + "</div>";
}

// Two sites: 51job with two pages (3 and 2 cards), 58 with pages58 pages of two cards.
std::shared_ptr<TSharedPages> TwoSites(int pages58) {
  auto shared = std::make_shared<TSharedPages>();
  std::map<std::string, std::string>& pages = shared->FPages;
  const std::string page2 = "http://search.51job.com/p2.html";
  pages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
  pages[Url51jobSearch("030200", "%6A%61%76%61")] = ResultPage51job(Rows("a", 3), page2);
  pages[page2] = ResultPage51job(Rows("b", 2), "");
  pages[Url58Entry()] =
      "<dl id=\"clist\"><dd><a href=\"http://gz.58.com/\">广州</a></dd></dl>"
      "<div class=\"footer\"></div>";
  for (int n = 1; n <= pages58; ++n) pages[Url58Page(n)] = ResultPage58(n, 2, n == pages58);
  return shared;
}

TSearchRequest TwoSitesRequest(int pages58) {
  TSearchRequest request = Request51job(u8"广州", "java", 2);
  request.FPages[SiteNo("58")] = pages58;
  request.FCardNo = 7;
  return request;
}

// Returns the hand-overs of the two sites read one after another.
std::vector<TEvent> OneAfterAnother(int pages58) {
  auto shared = TwoSites(pages58);
  TRecordingHost host(TwoSitesRequest(pages58));
  TJobSearch(host, shared->Factory(), TJobSearch::TSiteOrder::kOneAfterAnother).Execute();
  return host.FEvents;
}

// Whole hand-overs: kind, text and every value of every card.
std::vector<std::string> Everything(const std::vector<TEvent>& events) {
  std::vector<std::string> lines;
  for (const TEvent& event : events) {
    std::string line = event.FKind + ":" + event.FText;
    for (const TCard& card : event.FCards) {
      line += "|" + std::to_string(card.FNo) + "," + card.FSite + "," + card.FUrl + "," +
              card.FCompany + "," + card.FTitle + "," + card.FDate;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(SideBySideTest, ALaterSiteDoneFirstWaitsForTheSitesBeforeIt) {
  // 51job's first result page comes only once 58 has read all its pages and
  // its fetcher is gone: everything 58 hands over is then waiting.
  auto shared = TwoSites(3);
  shared->FHeldAddress = Url51jobSearch("030200", "%6A%61%76%61");
  shared->FOpenWhenGone = Url58Page(3);
  TRecordingHost host(TwoSitesRequest(3));
  TJobSearch(host, shared->Factory()).Execute();
  EXPECT_TRUE(shared->HeldFetchWasOpened());
  const std::vector<TEvent> reference = OneAfterAnother(3);
  EXPECT_EQ(Summary(reference),
            (std::vector<std::string>{"P:前程无忧第1页", "R:8,9,10,", "P:前程无忧第2页", "R:11,12,",
                                      "P:58同城第1页", "R:13,14,", "P:58同城第2页", "R:15,16,",
                                      "P:58同城第3页", "R:17,18,", "P:close"}));
  EXPECT_EQ(Everything(host.FEvents), Everything(reference));
  EXPECT_TRUE(shared->AllFetchersGone());
}

TEST(SideBySideTest, AFailingSiteRunIsThrownInItsPlace) {
  for (auto order :
       {TJobSearch::TSiteOrder::kOneAfterAnother, TJobSearch::TSiteOrder::kSideBySide}) {
    auto shared = TwoSites(2);
    shared->FThrowOn = Url58Page(2);
    TRecordingHost host(TwoSitesRequest(2));
    EXPECT_THROW(TJobSearch(host, shared->Factory(), order).Execute(), std::runtime_error);
    EXPECT_EQ(Summary(host.FEvents),
              (std::vector<std::string>{"P:前程无忧第1页", "R:8,9,10,", "P:前程无忧第2页",
                                        "R:11,12,", "P:58同城第1页", "R:13,14,", "P:58同城第2页"}));
    EXPECT_TRUE(shared->AllFetchersGone());
  }
}

TEST(SideBySideTest, HostFailureStopsTheSitesStillReading) {
  const std::vector<TEvent> reference = OneAfterAnother(3);
  // Calls: 0 ReadParams, 1-4 the 51job hand-overs, 5-10 those of 58, whose
  // second page (batch: call 8) is held until the search has failed.
  for (int failAt : {0, 1, 4, 5, 6, 7}) {
    SCOPED_TRACE(failAt);
    auto shared = TwoSites(3);
    // 58 waits in its second page until the search has failed: it must then
    // hand over nothing more and read no further.
    shared->FHeldAddress = Url58Page(2);
    TRecordingHost host(TwoSitesRequest(3));
    host.FFailAtCall = failAt;
    EXPECT_THROW(TJobSearch(host, shared->Factory()).Execute(), std::runtime_error);
    shared->Open();
    ASSERT_LE(static_cast<std::size_t>(failAt), reference.size());
    EXPECT_EQ(Everything(host.FEvents),
              Everything(std::vector<TEvent>(reference.begin(), reference.begin() + failAt)));
    ASSERT_TRUE(shared->AllFetchersGone());
    const std::vector<std::string> fetched = shared->Fetched();
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), Url58Page(3)), 0);
  }
}

TEST(SideBySideTest, AFailingHostEndsTheSearchWhileSitesHangInAFetch) {
  // Closing the window mid-search: its hand-over fails while the other sites
  // are deep in a fetch that may take the fetcher's limits to end.
  auto shared = TwoSites(1);
  shared->FHeldAddress = Url58Entry();
  TRecordingHost host(TwoSitesRequest(1));
  host.FFailAtCall = 2;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(TJobSearch(host, shared->Factory()).Execute(), std::runtime_error);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  shared->Open();
  EXPECT_TRUE(shared->AllFetchersGone());
  EXPECT_EQ(Summary(host.FEvents), (std::vector<std::string>{"P:前程无忧第1页", "R:8,9,10,"}));
}

TEST(SideBySideTest, TellsOfEachSiteRunInItsPlaceFromOneThread) {
  // 51job's second page and 58's third cannot be read, nor ChinaHR's city
  // list. Side by side, 58 has read all its pages before 51job its first.
  for (auto order :
       {TJobSearch::TSiteOrder::kOneAfterAnother, TJobSearch::TSiteOrder::kSideBySide}) {
    SCOPED_TRACE(order == TJobSearch::TSiteOrder::kSideBySide);
    auto shared = TwoSites(3);
    shared->FPages.erase("http://search.51job.com/p2.html");
    shared->FPages.erase(Url58Page(3));
    if (order == TJobSearch::TSiteOrder::kSideBySide) {
      shared->FHeldAddress = Url51jobSearch("030200", "%6A%61%76%61");
      shared->FOpenWhenGone = Url58Page(3);
    }
    TSearchRequest request = TwoSitesRequest(3);
    request.FPages[SiteNo("chinahr")] = 1;
    TRecordingHost host(request);
    TJobSearch(host, shared->Factory(), order).Execute();
    EXPECT_TRUE(shared->HeldFetchWasOpened());
    EXPECT_EQ(Summary(host.FEvents),
              (std::vector<std::string>{"P:前程无忧第1页", "R:8,9,10,", "P:前程无忧第2页",
                                        "R:", "P:58同城第1页", "R:11,12,", "P:58同城第2页",
                                        "R:13,14,", "P:58同城第3页", "R:", "P:close"}));
    EXPECT_EQ(host.FTold,
              (std::vector<std::string>{
                  "0 starting 前程无忧", "4 starting 中华英才", "4 starting 58同城",
                  "11 前程无忧 pages 1 cards 3 failed at http://search.51job.com/p2.html",
                  "11 中华英才 pages 0 cards 0 failed at http://" + std::string(kHostChinahr) + "/",
                  "11 58同城 pages 2 cards 4 failed at " + Url58Page(3),
                  "11 未能读取：前程无忧（第2页起连接被拒绝）；中华英才（连接被拒绝）；"
                  "58同城（第3页起连接被拒绝）"}));
    // However the sites were read, the host hears of them on one thread.
    EXPECT_EQ(host.FThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(shared->AllFetchersGone());
  }
}

TEST(SideBySideTest, HostFailureAtASiteRunsStartEndsTheSearch) {
  // 58's start is told after 51job's four hand-overs; failing there, the
  // search hands over nothing more and tells no outcome.
  for (auto order :
       {TJobSearch::TSiteOrder::kOneAfterAnother, TJobSearch::TSiteOrder::kSideBySide}) {
    SCOPED_TRACE(order == TJobSearch::TSiteOrder::kSideBySide);
    auto shared = TwoSites(2);
    TRecordingHost host(TwoSitesRequest(2));
    host.FFailOnStart = u8"58同城";
    EXPECT_THROW(TJobSearch(host, shared->Factory(), order).Execute(), std::runtime_error);
    EXPECT_EQ(Summary(host.FEvents), (std::vector<std::string>{"P:前程无忧第1页", "R:8,9,10,",
                                                               "P:前程无忧第2页", "R:11,12,"}));
    EXPECT_EQ(host.FTold, (std::vector<std::string>{"0 starting 前程无忧", "4 starting 58同城"}));
    EXPECT_TRUE(shared->AllFetchersGone());
  }
}

// The city lookup of the 51job run: which anchor decides, and what search URL
// (if any) follows.
TEST(Search51jobTest, CityLookup) {
  const std::string gz = "<a href=\"" + CityLink("030200") + "\">广州</a>";
  struct TCase {
    const char* FName;
    std::string FEntryPage;
    const char* FCity;
    std::string FExpectedCode;  // empty: no search at all
  } cases[] = {
      {"city listed", EntryPage51job("<a href=\"" + CityLink("010000") + "\">北京</a>" + gz),
       u8"广州", "030200"},
      // Without the province suffix the first anchor would match 广州 through
      // the text after 广东省.
      {"province trick",
       EntryPage51job("<a href=\"" + CityLink("030000") + "\">广东省 广州 深圳</a>" + gz), u8"广州",
       "030200"},
      {"province name itself",
       EntryPage51job("<a href=\"" + CityLink("030000") + "\">广东省 广州 深圳</a>" + gz),
       u8"广东省", "030000"},
      {"city in the attributes",
       EntryPage51job("<a title=\"杭州\" href=\"" + CityLink("080200") + "\">HZ</a>"), u8"杭州",
       "080200"},
      {"first match decides even without a code",
       EntryPage51job("<a href=\"/news.html\">广州新闻</a>" + gz), u8"广州", ""},
      {"city not listed", EntryPage51job(gz), u8"拉萨", ""},
      {"city block without its end marker", Gbk("<table id=\"typeSearchTbl2\">" + gz + "</table>"),
       u8"广州", ""},
      {"entry page missing", "", u8"广州", ""},
  };
  for (const TCase& c : cases) {
    TSearchRun run;
    if (!c.FEntryPage.empty()) run.FPages[Url51jobEntry()] = c.FEntryPage;
    TRecordingHost host(Request51job(c.FCity, "java", 1));
    TJobSearch(host, run.Factory()).Execute();
    std::vector<std::string> expectedFetches{Url51jobEntry()};
    std::vector<std::string> expectedEvents{"P:close"};
    if (!c.FExpectedCode.empty()) {
      expectedFetches.push_back(Url51jobSearch(c.FExpectedCode, "%6A%61%76%61"));
      expectedEvents = {"P:前程无忧第1页", "R:", "P:close"};
    }
    EXPECT_EQ(run.FFetched, expectedFetches) << c.FName;
    EXPECT_EQ(Summary(host.FEvents), expectedEvents) << c.FName;
  }
}

TEST(Search51jobTest, KeywordIsEncodedByteByByte) {
  TSearchRun run;
  run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
  TRecordingHost host(Request51job(u8"广州", u8"开发 C++", 1));
  TJobSearch(host, run.Factory()).Execute();
  ASSERT_EQ(run.FFetched.size(), 2u);
  EXPECT_EQ(run.FFetched[1], Url51jobSearch("030200", "%BF%AA%B7%A2%20%43%2B%2B"));
}

TEST(Search51jobTest, PagerDecidesWhereTheRunGoesOn) {
  const std::string next = "http://search.51job.com/list/030200,000000,0000,00,9,99,java,2,2.html";
  struct TCase {
    const char* FName;
    std::string FPager;  // the pager block of page 1, UTF-8
    int FPages;
    std::vector<std::string> FExpectedFetches;  // after the entry page and page 1
  } cases[] = {
      {"next link used unchanged",
       "<a href=\"#\">1</a><a href=\"" + next + "\"><img src=\"/im/pageron.gif\"></a>",
       2,
       {next}},
      {"page count reached", "<a href=\"" + next + "\"><img src=\"/im/pageron.gif\"></a>", 1, {}},
      {"no pageron.gif ends early", "<a href=\"" + next + "\">下一页</a>", 3, {}},
      {"the link holding the image, not the first one",
       "<a href=\"/first\">1</a> <a href=\"/second\"><img src=\"pageron.gif\"></a>",
       2,
       {"/second"}},
      {"next link without href", "<a title=\"x\"><img src=\"pageron.gif\"></a>", 2, {""}},
  };
  for (const TCase& c : cases) {
    TSearchRun run;
    run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
    run.FPages[Url51jobSearch("030200", "%6A%61%76%61")] =
        Gbk(("<div class=\"resultListDiv\"></div><div class=\"bt_center clearboth\">" + c.FPager +
             "</div>")
                .c_str());
    TRecordingHost host(Request51job(u8"广州", "java", c.FPages));
    TJobSearch(host, run.Factory()).Execute();
    std::vector<std::string> expected{Url51jobEntry(), Url51jobSearch("030200", "%6A%61%76%61")};
    expected.insert(expected.end(), c.FExpectedFetches.begin(), c.FExpectedFetches.end());
    EXPECT_EQ(run.FFetched, expected) << c.FName;
    // One status text and one (empty) batch per page read.
    EXPECT_EQ(host.FEvents.size(), 2 * (expected.size() - 1) + 1) << c.FName;
  }
}

TEST(Search51jobTest, RowWithoutCellsStillMakesACard) {
  TSearchRun run;
  run.FPages[Url51jobEntry()] = EntryPage51job("<a href=\"" + CityLink("030200") + "\">广州</a>");
  run.FPages[Url51jobSearch("030200", "%6A%61%76%61")] =
      Gbk(u8"<div class=\"resultListDiv\"><table><tr class=\"tr0\"><td class=\"td2\">"
          u8"某公司</td><td class=\"td3\">x</td></tr></table></div>");
  TRecordingHost host(Request51job(u8"广州", "java", 1));
  TJobSearch(host, run.Factory()).Execute();
  ASSERT_EQ(host.FEvents.size(), 3u);
  ASSERT_EQ(host.FEvents[1].FCards.size(), 1u);
  const TCard& card = host.FEvents[1].FCards[0];
  EXPECT_EQ(card.FUrl, "");
  EXPECT_EQ(card.FTitle, "");
  EXPECT_EQ(card.FCompany, u8"某公司");
  EXPECT_EQ(card.FDate, "");
}

// A host whose calls report to the test thread, counting what reaches it.
class TSignallingHost : public TSearchHost {
 public:
  TSearchRequest ReadParams() override {
    if (FFailReading) throw std::runtime_error("no request");
    return FRequest;
  }
  void ShowProgress(const std::string& message) override {
    FSawClose = message == kSearchEnded;
    ++FCalls;
  }
  void ShowResults(const std::vector<TCard>&) override { ++FCalls; }
  // The last call of a search that ran: its outcomes, after "close".
  void ShowOutcomes(const std::vector<TSiteOutcome>&) override {
    ++FCalls;
    if (FSawClose) FEnded.set_value();
  }
  void SiteStarting(const std::string&) override {
    if (!FStartedOnce.exchange(true)) FStarted.set_value();
  }
  void ShowFailure(const std::string& reason) override {
    FFailure = reason;
    FEnded.set_value();
  }

  TSearchRequest FRequest;
  bool FFailReading = false;
  // Set by the search's last call: its outcomes, or the failure that ended it.
  std::promise<void> FEnded;
  std::string FFailure;
  std::atomic<int> FCalls{0};   // hand-overs and outcomes
  std::promise<void> FStarted;  // set when the first site run starts

 private:
  std::atomic<bool> FStartedOnce{false};
  bool FSawClose = false;
};

// A fetcher that tells when it is in a fetch and then blocks in it until
// it is stopped, as the program's own fetcher does with a silent server.
class TProbeSpider : public TwebSpider {
 public:
  explicit TProbeSpider(std::promise<void>* fetching) : FFetching(fetching) {}
  std::string GetPage(const std::string&, bool) override {
    if (FFetching) FFetching->set_value();
    while (!Stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return "";
  }

 private:
  std::promise<void>* FFetching;
};

TEST(StartTest, RunsTheSearchOnAThreadItOwns) {
  auto host = std::make_shared<TSignallingHost>();
  auto ended = host->FEnded.get_future();
  auto search = TJobSearch::Start(host);
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!search->Ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(search->Ended());
  EXPECT_EQ(host->FCalls, 2);  // "close" and the outcomes
}

// A failure that ends a search is told to the host in plain words for the
// status line, with its message; the core itself writes nowhere else.
TEST(StartTest, TellsAFailureToTheHost) {
  auto host = std::make_shared<TSignallingHost>();
  host->FFailReading = true;
  auto ended = host->FEnded.get_future();
  testing::internal::CaptureStderr();
  auto search = TJobSearch::Start(host);
  const bool told = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  search.reset();  // joins the search's thread
  const std::string written = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(told);
  EXPECT_EQ(host->FFailure, u8"搜索出错，已中止：no request");
  EXPECT_EQ(written, "");
  EXPECT_EQ(host->FCalls, 0);
}

// Stopping a search in the middle of its fetches ends every fetch at once
// and joins every thread of it, with nothing handed over after the stop and
// no failure told: with the program's own fetcher against a server that
// never answers, and with fetchers that only end when stopped.
TEST(StartTest, AStopEndsEveryFetchAndJoinsEveryThreadAtOnce) {
  TSilentPort silent;
  const char* kProxy = "http_proxy";
  for (bool ownFetcher : {true, false}) {
    SCOPED_TRACE(ownFetcher);
    std::promise<void> fetching;
    auto inFetch = fetching.get_future();
    auto host = std::make_shared<TSignallingHost>();
    host->FRequest = Request51job(u8"广州", "java", 1);
    host->FRequest.FPages[SiteNo("58")] = 1;
    host->FRequest.FPages[SiteNo("ganji")] = 1;
    std::shared_ptr<TJobSearch> search;
    if (ownFetcher) {
      // Every site's first fetch goes to the silent server.
      setenv(kProxy, silent.Url().c_str(), 1);
      auto started = host->FStarted.get_future();
      search = TJobSearch::Start(host);
      ASSERT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the fetch
    } else {
      search = TJobSearch::Start(host, [&fetching, first = std::make_shared<std::once_flag>()] {
        auto spider = std::make_unique<TProbeSpider>(nullptr);
        std::call_once(*first, [&] { spider = std::make_unique<TProbeSpider>(&fetching); });
        return spider;
      });
      ASSERT_EQ(inFetch.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    const int before = host->FCalls;
    const auto stopping = std::chrono::steady_clock::now();
    search->Stop();
    search.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(1));
    unsetenv(kProxy);
    EXPECT_EQ(host->FCalls, before);
    EXPECT_EQ(host->FFailure, "");
  }
}

// A process that ends while its search is in the middle of a fetch ends at
// once: the search, let go at exit, stops and joins its threads.
TEST(StartTest, EndingTheProcessMidFetchJoinsTheSearch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        alarm(10);  // a process held open dies of SIGALRM instead of exit code 0
        static std::promise<void> fetching;
        auto inFetch = fetching.get_future();
        auto host = std::make_shared<TSignallingHost>();
        host->FRequest = Request51job(u8"广州", "java", 1);
        static std::shared_ptr<TJobSearch> search =
            TJobSearch::Start(host, [] { return std::make_unique<TProbeSpider>(&fetching); });
        inFetch.wait();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

}  // namespace
