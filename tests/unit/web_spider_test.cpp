// The page fetcher against korvanta-replay on loopback: recorded pages,
// redirects, refused addresses and hostile servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CurlEnvironment.h"
#include "RawHttp.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "web/UCodePage.h"
#include "web/UFetchOutcome.h"
#include "web/UWebSpider.h"

namespace {

auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

const std::string kFixtures = KORVANTA_FIXTURES_DIR "/fetcher";

std::string Fixture(const std::string& name) {
  return ReadFileBytes(kFixtures + "/" + name);
}

// Limits small enough that every hostile server is given up within seconds.
TFetchLimits FastLimits() {
  TFetchLimits limits;
  limits.FConnectTimeoutSeconds = 2;
  limits.FLowSpeedBytesPerSecond = 1;
  limits.FLowSpeedSeconds = 1;
  limits.FMaxBodyBytes = 64 * 1024;
  limits.FMaxRedirects = 3;
  return limits;
}

// Points libcurl's proxy setting at url, or clears it for an empty url.
void UseProxy(const std::string& url) {
  for (const char* name :
       {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
  if (url.empty()) {
    unsetenv("http_proxy");
  } else {
    setenv("http_proxy", url.c_str(), 1);
  }
}

using TClock = std::chrono::steady_clock;

class WebSpiderTest : public ::testing::Test {
 protected:
  void SetUp() override { UseProxy(FReplay.ProxyUrl()); }
  void TearDown() override { UseProxy(""); }

  TReplayServer FReplay{{kFixtures}};
  TwebSpider FSpider{FastLimits()};
};

TEST_F(WebSpiderTest, ReturnsTheBodyAsSentWhateverTheStatus) {
  const struct {
    const char* url;
    std::string body;
  } cases[] = {
      {"http://fetch.test/plain.html", Fixture("plain.html")},
      {"HTTP://fetch.test/plain.html", Fixture("plain.html")},
      {"http://fetch.test/missing", Fixture("not-found.html")},
      {"http://fetch.test/moved", Fixture("plain.html")},
      {"http://fetch.test/gbk.html", Fixture("gbk.html")},
      {"http://fetch.test/zero.bin", std::string("a\0b\0\0c\n", 7)},
      {"http://fetch.test/nothing-recorded", ""},  // only to see the replay's own 404 page
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.url);
    const std::string page = FSpider.GetPage(test.url, false);
    if (test.body.empty()) {
      EXPECT_NE(page.find("404"), std::string::npos);
    } else {
      EXPECT_EQ(page, test.body);
    }
  }
}

TEST_F(WebSpiderTest, PutsTheFinalResponsesHeadersFirstWhenAsked) {
  for (const char* url : {"http://fetch.test/headers", "http://fetch.test/moved"}) {
    SCOPED_TRACE(url);
    const std::string page = FSpider.GetPage(url, true);
    const std::size_t headEnd = page.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = page.substr(0, headEnd + 2);
    EXPECT_EQ(page.substr(headEnd + 4), Fixture("plain.html"));
    EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: "), std::string::npos);
    EXPECT_NE(
        head.find("\r\nContent-Length: " + std::to_string(Fixture("plain.html").size()) + "\r\n"),
        std::string::npos);
    // Every line ends with CR LF; none of a redirect on the way shows.
    for (std::size_t start = 0; start < head.size();) {
      const std::size_t end = head.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(head.substr(start, end - start).find_first_of("\r\n"), std::string::npos);
      start = end + 2;
    }
    EXPECT_EQ(head.find("302"), std::string::npos);
    EXPECT_EQ(head.find("Location"), std::string::npos);
  }
  EXPECT_NE(FSpider.GetPage("http://fetch.test/headers", true).find("\r\nX-Recorded: yes\r\n"),
            std::string::npos);
}

TEST_F(WebSpiderTest, SendsTheAddressAsBuilt) {
  // Raw GBK bytes of a keyword reach the server unchanged.
  const std::string gbkSearch = "http://fetch.test/search?kw=\xBF\xAA\xB7\xA2&p=1";
  EXPECT_EQ(FSpider.GetPage(gbkSearch, false), Fixture("search-gbk.html"));
  // A space cannot stand in a request line: it alone goes out as %20.
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/with space?q=a b", false), Fixture("plain.html"));
  // Dot segments are not folded away.
  FSpider.GetPage("http://fetch.test/a/./b/../plain.html", false);
  EXPECT_EQ(FReplay.RequestLog(),
            (std::vector<std::string>{gbkSearch, "http://fetch.test/with%20space?q=a%20b",
                                      "http://fetch.test/a/./b/../plain.html"}));
}

TEST_F(WebSpiderTest, OpensOnlyWebAddresses) {
  for (const char* address :
       {"file:///etc/passwd", "ftp://fetch.test/plain.html", "fetch.test/plain.html",
        "gopher://fetch.test/", "dict://fetch.test/", " http://fetch.test/plain.html", ""}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(FSpider.GetPage(address, false), "");
    EXPECT_EQ(FSpider.GetPage(address, true), "");
    EXPECT_EQ(FSpider.GetPageUtf8(address), "");
  }
  // Nothing reached the proxy, which would have taken any of them.
  EXPECT_EQ(FReplay.RequestLog(), std::vector<std::string>());

  // Nor is a redirect to another protocol followed, which the proxy would
  // otherwise see as a request for ftp://...
  for (const char* redirect : {"http://fetch.test/to-file", "http://fetch.test/to-ftp"}) {
    EXPECT_EQ(FSpider.GetPage(redirect, false), "");
    EXPECT_EQ(FSpider.GetPage(redirect, true), "");
  }
  EXPECT_EQ(FReplay.RequestLog(),
            (std::vector<std::string>{"http://fetch.test/to-file", "http://fetch.test/to-file",
                                      "http://fetch.test/to-ftp", "http://fetch.test/to-ftp"}));
}

TEST_F(WebSpiderTest, GivesUpARedirectLoopAfterTheLimit) {
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/loop-a", false), "");
  const std::vector<std::string> log = FReplay.RequestLog();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(FastLimits().FMaxRedirects + 1));
  EXPECT_EQ(log[0], "http://fetch.test/loop-a");
  EXPECT_EQ(log[1], "http://fetch.test/loop-b");
}

TEST_F(WebSpiderTest, FailsQuietlyWhereNoPageComes) {
  const TClosedPort closedPort;
  const std::string refused = closedPort.Url() + "/";

  const struct {
    const char* name;
    std::string address;
    bool direct;  // without the proxy
  } cases[] = {
      {"unresolvable host", "http://no-such-host.invalid/page.html", true},
      {"refused connection", refused, true},
      {"closed without a byte", "http://fetch.test/close", false},
      {"never answers", "http://fetch.test/never", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    UseProxy(test.direct ? "" : FReplay.ProxyUrl());
    const TClock::time_point start = TClock::now();
    EXPECT_EQ(FSpider.GetPage(test.address, false), "");
    EXPECT_EQ(FSpider.GetPage(test.address, true), "");
    EXPECT_EQ(FSpider.GetPageUtf8(test.address), "");
    EXPECT_LT(TClock::now() - start, std::chrono::seconds(20));
  }
}

TEST_F(WebSpiderTest, KeepsWhatArrivedWhenTheBodyBreaksOff) {
  const std::string part = "<html><body><p>This page breaks off here";
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/reset", false), part);
  EXPECT_EQ(FSpider.GetPageUtf8("http://fetch.test/reset"), part);
  const std::string withHeaders = FSpider.GetPage("http://fetch.test/reset", true);
  EXPECT_EQ(withHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(withHeaders.substr(withHeaders.find("\r\n\r\n") + 4), part);

  // A server that stalls after its headers: nothing of the body arrived.
  const TClock::time_point start = TClock::now();
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/stall", false), "");
  const std::string stalled = FSpider.GetPage("http://fetch.test/stall", true);
  EXPECT_EQ(stalled.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(stalled.substr(stalled.size() - 4), "\r\n\r\n");
  EXPECT_LT(TClock::now() - start, std::chrono::seconds(10));
}

TEST_F(WebSpiderTest, FailsABodyBeyondTheLimit) {
  const std::size_t size = Fixture("plain.html").size();
  TFetchLimits limits = FastLimits();
  limits.FMaxBodyBytes = size;
  EXPECT_EQ(TwebSpider(limits).GetPage("http://fetch.test/plain.html", false),
            Fixture("plain.html"));
  limits.FMaxBodyBytes = size - 1;
  EXPECT_EQ(TwebSpider(limits).GetPage("http://fetch.test/plain.html", false), "");
  EXPECT_EQ(TwebSpider(limits).GetPage("http://fetch.test/plain.html", true), "");

  const TClock::time_point start = TClock::now();
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/endless", false), "");
  EXPECT_EQ(FSpider.GetPage("http://fetch.test/endless", true), "");
  EXPECT_EQ(FSpider.GetPageUtf8("http://fetch.test/endless"), "");
  EXPECT_LT(TClock::now() - start, std::chrono::seconds(10));
}

TEST_F(WebSpiderTest, DecodesUtf8PagesIntoText) {
  const struct {
    const char* url;
    std::string text;
  } cases[] = {
      {"http://fetch.test/plain.html", Fixture("plain.html")},
      // Characters GBK lacks and those beyond U+FFFF are text like any other.
      {"http://fetch.test/lacking.html",
       u8"<html><body><p>北京 开发 \u0E01 完</p></body></html>\n"},
      {"http://fetch.test/emoji.html", u8"<html><body><p>上海 招聘 😀 今日更新</p></body></html>\n"},
      {"http://fetch.test/zero.bin", std::string("a\0b\0\0c\n", 7)},
      {"http://fetch.test/missing", Fixture("not-found.html")},
      {"http://fetch.test/gbk.html", ""},  // not UTF-8 at all
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.url);
    EXPECT_EQ(FSpider.GetPageUtf8(test.url), test.text);
  }
}

TEST_F(WebSpiderTest, DecodesGbkPagesIntoText) {
  EXPECT_EQ(FSpider.GetPageGbk("http://fetch.test/gbk.html"),
            u8"<html><head><meta charset=\"gbk\"></head><body><p>北京 软件开发工程师</p></body>"
            u8"</html>\n");
}

TEST_F(WebSpiderTest, KeepsItsConnectionBetweenFetches) {
  // A redirect followed, a 404 and a stall that gave up all leave a kept
  // connection or a fresh one behind, never a broken one.
  const struct {
    const char* url;
    std::string body;
    std::vector<long> connections;  // of each request the fetch makes
  } fetches[] = {
      {"http://fetch.test/plain.html", Fixture("plain.html"), {1}},
      {"http://fetch.test/moved", Fixture("plain.html"), {1, 1}},
      {"http://fetch.test/missing", Fixture("not-found.html"), {1}},
      // A kept connection that closes without an answer may only have timed
      // out: libcurl asks once more on a new one.
      {"http://fetch.test/close", "", {1, 2}},
      {"http://fetch.test/gbk.html", Fixture("gbk.html"), {3}},
      {"http://fetch.test/stall", "", {3}},
      {"http://fetch.test/plain.html", Fixture("plain.html"), {4}},
  };
  std::vector<long> expected;
  for (const auto& fetch : fetches) {
    SCOPED_TRACE(fetch.url);
    EXPECT_EQ(FSpider.GetPage(fetch.url, false), fetch.body);
    expected.insert(expected.end(), fetch.connections.begin(), fetch.connections.end());
  }
  std::vector<long> seen;
  for (const auto& logged : FReplay.ConnectionLog()) seen.push_back(logged.FConnection);
  EXPECT_EQ(seen, expected);
  const long connections = expected.back();

  // Another fetcher keeps connections of its own.
  TwebSpider other(FastLimits());
  other.GetPage("http://fetch.test/plain.html", false);
  FSpider.GetPage("http://fetch.test/plain.html", false);
  other.GetPage("http://fetch.test/plain.html", false);
  const std::vector<TReplayServer::TLogged> log = FReplay.ConnectionLog();
  ASSERT_EQ(log.size(), expected.size() + 3);
  EXPECT_EQ(log[log.size() - 3].FConnection, connections + 1);
  EXPECT_EQ(log[log.size() - 2].FConnection, connections);
  EXPECT_EQ(log[log.size() - 1].FConnection, connections + 1);
}

TEST_F(WebSpiderTest, FetchersOnSeveralThreadsDoNotMeet) {
  std::vector<std::string> pages(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    threads.emplace_back([&pages, i] {
      TwebSpider spider(FastLimits());
      for (int round = 0; round < 5; ++round) {
        pages[i] += spider.GetPage(
            i % 2 ? "http://fetch.test/gbk.html" : "http://fetch.test/zero.bin", false);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string expected;
    for (int round = 0; round < 5; ++round) {
      expected += Fixture(i % 2 ? "gbk.html" : "zero.bin");
    }
    EXPECT_EQ(pages[i], expected) << i;
  }
}

// Accepts one connection on a free loopback port, keeps the request head
// and answers with a small page.
class TCaptureServer {
 public:
  TCaptureServer() {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(FListener, 1);
    getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] {
      int client = accept(FListener, nullptr, nullptr);
      char buffer[4096];
      ssize_t count;
      while (FHead.find("\r\n\r\n") == std::string::npos &&
             (count = recv(client, buffer, sizeof buffer, 0)) > 0) {
        FHead.append(buffer, static_cast<std::size_t>(count));
      }
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    });
  }
  ~TCaptureServer() {
    FThread.join();
    close(FListener);
  }
  int Port() const { return FPort; }
  // Returns the request head; call after the fetch has ended.
  const std::string& Head() const { return FHead; }

 private:
  int FListener = -1;
  int FPort = 0;
  std::string FHead;
  std::thread FThread;
};

TEST(WebSpiderRequestTest, SendsAPlainGetWithTheUserAgent) {
  UseProxy("");
  TCaptureServer server;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(TwebSpider(FastLimits()).GetPage(base + "/jobs?kw=%BF%AA", false), "ok");
  const std::string& head = server.Head();
  EXPECT_EQ(head.rfind("GET /jobs?kw=%BF%AA HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET "
                      "CLR 2.0.50727)\r\n"),
            std::string::npos)
      << head;
  // The body must come as sent: no compressed transfer is asked for.
  EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
}

// The outcome kept beside the text: the address, the status of an answer
// that came whole, and for a failure its kind with libcurl's message.
TEST_F(WebSpiderTest, KeepsTheOutcomeOfItsLastFetch) {
  const TClosedPort closedPort;
  const std::string refused = closedPort.Url() + "/";

  const struct {
    std::string address;
    bool utf8;    // GetPageUtf8 rather than GetPage
    bool direct;  // without the proxy
    TFetchKind kind;
    long status;
  } cases[] = {
      {"http://fetch.test/plain.html", false, false, TFetchKind::Ok, 200},
      {"http://fetch.test/missing", false, false, TFetchKind::Ok, 404},
      {"http://fetch.test/moved", false, false, TFetchKind::Ok, 200},
      {"http://fetch.test/emoji.html", false, false, TFetchKind::Ok, 200},
      {"http://fetch.test/emoji.html", true, false, TFetchKind::Ok, 200},
      {"http://fetch.test/gbk.html", true, false, TFetchKind::NotUtf8, 200},
      {"http://fetch.test/never", false, false, TFetchKind::NoAnswer, 0},
      {"http://fetch.test/never", true, false, TFetchKind::NoAnswer, 0},
      {"http://fetch.test/stall", false, false, TFetchKind::NoAnswer, 200},
      {"http://fetch.test/endless", false, false, TFetchKind::BodyTooLarge, 200},
      {"http://fetch.test/reset", true, false, TFetchKind::ConnectionBroken, 200},
      {"http://fetch.test/close", false, false, TFetchKind::ConnectionBroken, 0},
      {"http://fetch.test/to-file", false, false, TFetchKind::AddressRefused, 302},
      {"http://fetch.test/to-ftp", false, false, TFetchKind::AddressRefused, 302},
      {"http://fetch.test/loop-a", false, false, TFetchKind::Failed, 302},
      {"file:///etc/passwd", false, false, TFetchKind::AddressRefused, 0},
      {"http://no-such-host.invalid/page.html", false, true, TFetchKind::HostNotResolved, 0},
      {refused, true, true, TFetchKind::ConnectionRefused, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address + (test.utf8 ? " (UTF-8)" : ""));
    UseProxy(test.direct ? "" : FReplay.ProxyUrl());
    if (test.utf8) {
      FSpider.GetPageUtf8(test.address);
    } else {
      FSpider.GetPage(test.address, false);
    }
    const TFetchOutcome& outcome = FSpider.LastOutcome();
    EXPECT_EQ(outcome.FAddress, test.address);
    EXPECT_EQ(outcome.FKind, test.kind);
    EXPECT_EQ(outcome.FHttpStatus, test.status);
    // libcurl explains its own failures; the fetcher's own checks need no words.
    const bool curlFailure = test.kind != TFetchKind::Ok && test.kind != TFetchKind::NotUtf8 &&
                             test.address.rfind("file:", 0) != 0;
    EXPECT_EQ(outcome.FMessage.empty(), !curlFailure) << outcome.FMessage;
    if (test.kind == TFetchKind::NoAnswer) {
      // The connection to the proxy was made; the low-speed limit ended the fetch.
      EXPECT_TRUE(outcome.FConnected);
      EXPECT_EQ(outcome.FLimitSeconds, FastLimits().FLowSpeedSeconds);
    }
  }
}

// A fetch that got no answer names the limit that ended it, also on a kept
// connection (which has no connect time of its own) and under a limit on the
// whole fetch, as the notice fetch has.
TEST_F(WebSpiderTest, NamesTheTimeLimitThatEndedAFetch) {
  TFetchLimits wholeFetch = FastLimits();
  wholeFetch.FConnectTimeoutSeconds = 3;
  wholeFetch.FLowSpeedSeconds = 4;
  wholeFetch.FTotalSeconds = 2;
  TFetchLimits wholeFetchLonger = FastLimits();
  wholeFetchLonger.FTotalSeconds = 4;
  const struct {
    const char* name;
    TFetchLimits limits;
    bool keptConnection;  // a page is fetched first and its connection kept
    const char* url;
    long status;
    long limit;
  } cases[] = {
      {"new connection", FastLimits(), false, "http://fetch.test/never", 0, 1},
      {"kept connection", FastLimits(), true, "http://fetch.test/never", 0, 1},
      {"whole fetch", wholeFetch, false, "http://fetch.test/never", 0, 2},
      {"whole fetch, kept connection, headers then nothing", wholeFetch, true,
       "http://fetch.test/stall", 200, 2},
      {"too slow before the whole fetch's limit", wholeFetchLonger, true, "http://fetch.test/never",
       0, 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TwebSpider spider(test.limits);
    if (test.keptConnection) {
      ASSERT_EQ(spider.GetPage("http://fetch.test/plain.html", false), Fixture("plain.html"));
    }
    const std::size_t logged = FReplay.ConnectionLog().size();
    EXPECT_EQ(spider.GetPage(test.url, false), "");
    const TFetchOutcome& outcome = spider.LastOutcome();
    EXPECT_EQ(outcome.FKind, TFetchKind::NoAnswer);
    EXPECT_EQ(outcome.FHttpStatus, test.status);
    EXPECT_TRUE(outcome.FConnected);
    EXPECT_EQ(outcome.FLimitSeconds, test.limit);
    // The fetch went out on the connection it was meant to.
    const std::vector<TReplayServer::TLogged> log = FReplay.ConnectionLog();
    ASSERT_EQ(log.size(), logged + 1);
    if (test.keptConnection) {
      EXPECT_EQ(log.back().FConnection, log[log.size() - 2].FConnection);
    }
  }
}

// libcurl may end a fetch on the whole fetch's limit a shade before its own
// clock of the transfer reaches that limit; the limit named is still the
// whole fetch's, and a fetch ended well before it names the others.
TEST(FetchOutcomeTest, NamesTheWholeFetchLimitAtItsEdge) {
  TFetchLimits limits;
  limits.FConnectTimeoutSeconds = 3;
  limits.FLowSpeedSeconds = 4;
  limits.FTotalSeconds = 2;
  const struct {
    const char* name;
    bool requestSent;
    long long microseconds;
    long limit;
  } cases[] = {
      {"a shade before the whole limit", true, 1985000, 2},
      {"past the whole limit", true, 2003000, 2},
      {"too slow, well before the whole limit", true, 1000000, 4},
      {"no connection, well before the whole limit", false, 1000000, 3},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const TFetchOutcome outcome = CurlFetchOutcome(
        "http://fetch.test/never",
        {CURLE_OPERATION_TIMEDOUT, "", 0, false, false, test.requestSent, test.microseconds},
        limits);
    EXPECT_EQ(outcome.FKind, TFetchKind::NoAnswer);
    EXPECT_EQ(outcome.FLimitSeconds, test.limit);
  }
}

// A stop from another thread ends a fetch that is waiting on the server at
// once, not at the next limit, and every later fetch of that fetcher at once.
TEST_F(WebSpiderTest, StopsAFetchInProgress) {
  for (const char* url : {"http://fetch.test/never", "http://fetch.test/stall"}) {
    SCOPED_TRACE(url);
    TFetchLimits slow = FastLimits();
    slow.FLowSpeedSeconds = 30;
    TwebSpider spider(slow);
    const TClock::time_point start = TClock::now();
    std::thread stopper([&spider] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      spider.Stop();
    });
    EXPECT_EQ(spider.GetPage(url, true), "");
    const TClock::duration took = TClock::now() - start;
    stopper.join();
    EXPECT_EQ(spider.LastOutcome().FKind, TFetchKind::Stopped);
    EXPECT_LT(took, std::chrono::milliseconds(1300));
    EXPECT_TRUE(spider.Stopped());

    const std::size_t logged = FReplay.ConnectionLog().size();
    EXPECT_EQ(spider.GetPage("http://fetch.test/plain.html", false), "");
    EXPECT_EQ(spider.LastOutcome().FKind, TFetchKind::Stopped);
    EXPECT_EQ(FReplay.ConnectionLog().size(), logged);
  }
}

}  // namespace
