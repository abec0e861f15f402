// korvanta-replay as the tests see it: started as a process, spoken to over
// loopback sockets byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Process.h"
#include "RawHttp.h"
#include "ReplayServer.h"
#include "TestFiles.h"

namespace {

// Returns the status line of a raw answer.
std::string StatusLine(const std::string& answer) {
  return answer.substr(0, answer.find("\r\n"));
}

// Returns the body of a raw answer.
std::string Body(const std::string& answer) {
  std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// Writes the recorded site the fixture serves and returns its folder.
std::string WriteSite(const TTempDir& dir) {
  dir.Write("site/page.html", "<html>recorded \xBF\xAA</html>");
  dir.Write("site/manifest.tsv",
            "# recorded pages\n"
            "\n"
            "http://a.test/page\t200\ttext/html; charset=gbk\tpage.html\tX-Extra: yes\n"
            "http://a.test/q?k=\\xBF\\xaa&n=1\t200\ttext/plain\t-\r\n"
            "http://a.test/moved\t302\ttext/html\t-\tLocation: http://a.test/page\n");
  dir.Write("site/deeper/more/manifest.tsv", "http://b.test/\t404\ttext/html\t../../page.html\n");
  return dir.Path() + "/site";
}

class ReplayTest : public ::testing::Test {
 protected:
  std::string Get(const std::string& requestHead) {
    return SendRawRequest(FServer.Port(), requestHead + "\r\n");
  }

  TTempDir FDir;
  TReplayServer FServer{{WriteSite(FDir)}};
};

TEST_F(ReplayTest, AnswersProxyAndPlainRequestsFromTheManifests) {
  for (const std::string& request : {std::string("GET http://a.test/page HTTP/1.1\r\n"),
                                     std::string("GET /page HTTP/1.1\r\nHost: a.test\r\n")}) {
    SCOPED_TRACE(request);
    const std::string answer = Get(request);
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("\r\nContent-Type: text/html; charset=gbk\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nContent-Length: 24\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nX-Extra: yes\r\n"), std::string::npos);
    EXPECT_EQ(Body(answer), "<html>recorded \xBF\xAA</html>");
  }

  const std::string redirect = Get("GET http://a.test/moved HTTP/1.1\r\n");
  EXPECT_EQ(StatusLine(redirect), "HTTP/1.1 302 Found");
  EXPECT_NE(redirect.find("\r\nLocation: http://a.test/page\r\n"), std::string::npos);
  EXPECT_EQ(Body(redirect), "");

  // A manifest found deeper down; its status comes with the recorded body.
  const std::string deeper = Get("GET http://b.test/ HTTP/1.1\r\n");
  EXPECT_EQ(StatusLine(deeper), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(Body(deeper), "<html>recorded \xBF\xAA</html>");
}

TEST_F(ReplayTest, MatchesEscapedBytesExactly) {
  EXPECT_EQ(StatusLine(Get("GET http://a.test/q?k=\xBF\xAA&n=1 HTTP/1.1\r\n")), "HTTP/1.1 200 OK");
  // Neither the escape text itself, nor the percent form, nor another case.
  for (const char* url : {"http://a.test/q?k=\\xBF\\xaa&n=1", "http://a.test/q?k=%BF%AA&n=1",
                          "http://A.test/page", "http://a.test/page/"}) {
    SCOPED_TRACE(url);
    const std::string answer = Get(std::string("GET ") + url + " HTTP/1.1\r\n");
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 404 Not Found");
    EXPECT_NE(Body(answer).find("<html>"), std::string::npos);
  }
}

TEST_F(ReplayTest, RefusesWhatIsNoPlainGet) {
  const std::string longHeader = "X-Long: " + std::string(70 * 1024, 'a') + "\r\n";
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"no request line", "garbage\r\n", "HTTP/1.1 400 Bad Request"},
      {"no Host for a path", "GET /page HTTP/1.1\r\n", "HTTP/1.1 400 Bad Request"},
      {"not HTTP/1.x", "GET http://a.test/page HTTP/2.0\r\n", "HTTP/1.1 400 Bad Request"},
      {"header without colon", "GET http://a.test/page HTTP/1.1\r\nbroken\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"control byte in target", "GET http://a.test/p\x01 HTTP/1.1\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"head beyond 64 KiB", "GET http://a.test/page HTTP/1.1\r\n" + longHeader,
       "HTTP/1.1 400 Bad Request"},
      {"CONNECT", "CONNECT a.test:443 HTTP/1.1\r\nHost: a.test:443\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"POST", "POST http://a.test/page HTTP/1.1\r\n", "HTTP/1.1 405 Method Not Allowed"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(StatusLine(Get(test.request)), test.status);
  }
  // Still serving after all that.
  EXPECT_EQ(StatusLine(Get("GET http://a.test/page HTTP/1.1\r\n")), "HTTP/1.1 200 OK");
}

TEST_F(ReplayTest, LogsEachRequestedUrlInOrderAsReceived) {
  Get("GET http://a.test/page HTTP/1.1\r\n");
  Get("GET /nothing?x=\xD6\xD0 HTTP/1.1\r\nHost: c.test:8080\r\n");
  Get("GET http://a.test/with space HTTP/1.1\r\n");
  Get("garbage\r\n");
  EXPECT_EQ(FServer.RequestLog(),
            (std::vector<std::string>{"http://a.test/page", "http://c.test:8080/nothing?x=\xD6\xD0",
                                      "http://a.test/with space"}));
}

TEST_F(ReplayTest, HostileEntriesMisbehaveAsRecorded) {
  FDir.Write("hostile/manifest.tsv",
             "http://h.test/close\t200\ttext/html\t!close\n"
             "http://h.test/reset\t200\ttext/html\t!reset\n"
             "http://h.test/stall\t200\ttext/html\t!stall\n");
  TReplayServer hostile({FDir.Path() + "/hostile"});
  EXPECT_EQ(SendRawRequest(hostile.Port(), "GET http://h.test/close HTTP/1.1\r\n\r\n"), "");

  const std::string reset =
      SendRawRequest(hostile.Port(), "GET http://h.test/reset HTTP/1.1\r\n\r\n");
  EXPECT_EQ(StatusLine(reset), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(reset), "<html><body><p>This page breaks off here");

  const std::string stall =
      SendRawRequest(hostile.Port(), "GET http://h.test/stall HTTP/1.1\r\n\r\n", 0.5);
  EXPECT_EQ(StatusLine(stall), "HTTP/1.1 200 OK");
  EXPECT_NE(stall.find("\r\nContent-Length: "), std::string::npos);
  EXPECT_EQ(Body(stall), "");
}

TEST(ReplayStartTest, RejectsBadManifestsAtStart) {
  const struct {
    const char* name;
    std::string manifest;
    const char* message;
  } cases[] = {
      {"duplicate URL", "http://a.test/\t200\tt\t-\nhttp://a.test/\t404\tt\t-\n", "duplicate URL"},
      {"duplicate once unescaped", "http://a.test/\t200\tt\t-\nhttp://a.test\\x2F\t200\tt\t-\n",
       "duplicate URL"},
      {"three fields", "http://a.test/\t200\tt\n", "expected URL"},
      {"bad status", "http://a.test/\t2OO\tt\t-\n", "bad STATUS"},
      {"missing body file", "http://a.test/\t200\tt\tnone.html\n", "cannot read body file"},
      {"unknown fault", "http://a.test/\t200\tt\t!explode\n", "unknown fault mode"},
      {"bad extra header", "http://a.test/\t200\tt\t-\tno colon\n", "bad EXTRA-HEADER"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TTempDir dir;
    dir.Write("manifest.tsv", test.manifest);
    TProcessResult result = RunProcess({KORVANTA_REPLAY_BIN, dir.Path()}, {}, 10);
    EXPECT_EQ(result.FStatus, 2);
    EXPECT_NE(result.FStderr.find(test.message), std::string::npos) << result.FStderr;
    EXPECT_EQ(result.FStdout, "");
  }

  // The same URL in two manifests is a duplicate too.
  TTempDir dir;
  dir.Write("one/manifest.tsv", "http://a.test/\t200\tt\t-\n");
  dir.Write("two/manifest.tsv", "http://a.test/\t200\tt\t-\n");
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, dir.Path()}, {}, 10).FStatus, 2);
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, dir.Path() + "/missing"}, {}, 10).FStatus, 2);
}

TEST(ReplayStartTest, PrintsUsage) {
  TProcessResult help = RunProcess({KORVANTA_REPLAY_BIN, "--help"}, {}, 10);
  EXPECT_EQ(help.FStatus, 0);
  EXPECT_NE(help.FStdout.find("Usage: korvanta-replay [--port N] [--log FILE] DIR"),
            std::string::npos);
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN}, {}, 10).FStatus, 2);
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, "--port", "70000", "."}, {}, 10).FStatus, 2);
}

}  // namespace
