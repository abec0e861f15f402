// korvanta-replay as the tests see it: started as a process, spoken to over
// loopback sockets byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Process.h"
#include "RawHttp.h"
#include "ReplayServer.h"
#include "TestFiles.h"

namespace {

// Returns the status line of a raw answer.
std::string StatusLine(const std::string& answer) {
  // With no CRLF, find returns npos and substr returns the whole answer.
  return answer.substr(0, answer.find("\r\n"));
}

// Returns the body of a raw answer.
std::string Body(const std::string& answer) {
  // The body is everything after the first blank line; an answer whose head never ends gives an
  // empty body.
  std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// Writes the recorded site the fixture serves and returns its folder.
std::string WriteSite(const TTempDir& dir) {
  // The body is 24 bytes long: 15 for "<html>recorded ", 2 raw bytes and 7 for "</html>". This is
  // the Content-Length the proxy test expects.
  dir.Write("site/page.html", "<html>recorded \xBF\xAA</html>");
  // Fields are separated by tabs: URL, status, content type, a body file or "-" for an empty body,
  // and an optional extra header. A '#' line and a blank line are skipped, and one entry ends in
  // CRLF. The doubled backslash writes a literal \x escape into the file, and a request carrying
  // the raw bytes matches it.
  dir.Write("site/manifest.tsv",
            "# recorded pages\n"
            "\n"
            "http://a.test/page\t200\ttext/html; charset=gbk\tpage.html\tX-Extra: yes\n"
            "http://a.test/q?k=\\xBF\\xaa&n=1\t200\ttext/plain\t-\r\n"
            "http://a.test/moved\t302\ttext/html\t-\tLocation: http://a.test/page\n");
  // A manifest two folders down names its body relative to its own folder, so "../../page.html"
  // reaches site/page.html.
  dir.Write("site/deeper/more/manifest.tsv", "http://b.test/\t404\ttext/html\t../../page.html\n");
  return dir.Path() + "/site";
}

// Returns the answers of a raw answer stream, each cut at the end its
// Content-Length gives (the stream ends the last one that gives none).
std::vector<std::string> Answers(const std::string& stream) {
  // Splits a pipelined stream into answers. Each answer is cut at head end + 4 + Content-Length,
  // or runs to the end of the stream when it has no length. A head that never ends stops the
  // split, and the partial text is dropped.
  std::vector<std::string> answers;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t headEnd = stream.find("\r\n\r\n", at);
    if (headEnd == std::string::npos) break;
    const std::size_t length = stream.find("\r\nContent-Length: ", at);
    std::size_t end = stream.size();
    // A Content-Length found past this head's blank line belongs to a later answer, so it is
    // ignored.
    if (length != std::string::npos && length < headEnd) {
      // 18 is the length of "\r\nContent-Length: "; for a 24-byte body, end = headEnd + 4 + 24.
      end = std::min(end, headEnd + 4 + std::stoul(stream.substr(length + 18)));
    }
    answers.push_back(stream.substr(at, end - at));
    at = end;
  }
  return answers;
}

// Returns the time one raw request takes to be answered and closed.
double SecondsFor(int port, const std::string& request) {
  // The time covers the connect, every wait the server adds, and the close.
  const auto start = std::chrono::steady_clock::now();
  SendRawRequest(port, request, 30);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each test gets a new temporary folder and a server over the site written into it. FDir is
// declared before FServer, so the folder exists when WriteSite runs and outlives the server.
class ReplayTest : public ::testing::Test {
 protected:
  // Sends one request that asks to close the connection after its answer.
  std::string Get(const std::string& requestHead) {
    // The caller's head must end each line in CRLF; this adds the close header and the blank line
    // that ends the head.
    return SendRawRequest(FServer.Port(), requestHead + "Connection: close\r\n\r\n");
  }

  TTempDir FDir;
  TReplayServer FServer{{WriteSite(FDir)}};
};

TEST_F(ReplayTest, AnswersProxyAndPlainRequestsFromTheManifests) {
  // The absolute form sent to a proxy and the path form with a Host header must both map to the
  // same manifest URL.
  for (const std::string& request : {std::string("GET http://a.test/page HTTP/1.1\r\n"),
                                     std::string("GET /page HTTP/1.1\r\nHost: a.test\r\n")}) {
    SCOPED_TRACE(request);
    const std::string answer = Get(request);
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("\r\nContent-Type: text/html; charset=gbk\r\n"), std::string::npos);
    // 24 is the length of the recorded page body.
    EXPECT_NE(answer.find("\r\nContent-Length: 24\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nX-Extra: yes\r\n"), std::string::npos);
    EXPECT_EQ(Body(answer), "<html>recorded \xBF\xAA</html>");
  }

  // The "-" body gives an empty body, and the Location header comes from the manifest's extra
  // field.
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
  // The raw bytes in the request line match the \x escape written in the manifest.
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
  // More than 70 KiB in one header pushes the head past the 64 KiB limit.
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
  // A path-form request is logged as an absolute URL built from Host, port included, with the raw
  // bytes kept as sent.
  Get("GET /nothing?x=\xD6\xD0 HTTP/1.1\r\nHost: c.test:8080\r\n");
  // The target with its space is logged as sent.
  Get("GET http://a.test/with space HTTP/1.1\r\n");
  // A request with no request line is not logged, so the log holds three entries.
  Get("garbage\r\n");
  EXPECT_EQ(FServer.RequestLog(),
            (std::vector<std::string>{"http://a.test/page", "http://c.test:8080/nothing?x=\xD6\xD0",
                                      "http://a.test/with space"}));
}

TEST_F(ReplayTest, KeepsTheConnectionUntilTheClientAsksToClose) {
  // Sent at once: later requests wait in the server's buffer for their turn.
  const std::vector<std::string> answers =
      Answers(SendRawRequest(FServer.Port(),
                             "GET http://a.test/page HTTP/1.1\r\n\r\n"
                             "GET http://a.test/none HTTP/1.1\r\nConnection: Keep-Alive\r\n\r\n"
                             "GET http://a.test/q?k=\xBF\xAA&n=1 HTTP/1.1\r\n\r\n"
                             "GET http://a.test/moved HTTP/1.1\r\nConnection: Close\r\n\r\n"
                             "GET http://a.test/page HTTP/1.1\r\n\r\n"));
  ASSERT_EQ(answers.size(), 4u);
  const char* statuses[] = {"HTTP/1.1 200 OK", "HTTP/1.1 404 Not Found", "HTTP/1.1 200 OK",
                            "HTTP/1.1 302 Found"};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(StatusLine(answers[i]), statuses[i]);
    // The first three answers say keep-alive in lower case, whatever case the request used.
    const char* connection = i < 3 ? "\r\nConnection: keep-alive\r\n" : "\r\nConnection: close\r\n";
    EXPECT_NE(answers[i].find(connection), std::string::npos) << answers[i];
  }
  EXPECT_EQ(Body(answers[0]), "<html>recorded \xBF\xAA</html>");
  // The third entry's "-" body is empty.
  EXPECT_EQ(Body(answers[2]), "");
  // All on one connection, and nothing read after the one that closed it.
  const std::vector<TReplayServer::TLogged> log = FServer.ConnectionLog();
  ASSERT_EQ(log.size(), 4u);
  // All four log entries carry the first request's connection number.
  for (const auto& logged : log) EXPECT_EQ(logged.FConnection, log[0].FConnection);
  EXPECT_EQ(log[3].FUrl, "http://a.test/moved");

  // A second client is a new connection.
  Get("GET http://a.test/page HTTP/1.1\r\n");
  // Connection numbers rise by one for each new connection.
  EXPECT_EQ(FServer.ConnectionLog().back().FConnection, log[0].FConnection + 1);
}

TEST_F(ReplayTest, ClosesAfterAnswersThatCannotKeepTheConnection) {
  FDir.Write("hostile/manifest.tsv",
             "http://h.test/close\t200\ttext/html\t!close\n"
             "http://h.test/trickle\t200\ttext/html\t!trickle\n");
  // One server can serve two folders, and a URL may come from either one.
  TReplayServer server({FDir.Path() + "/site", FDir.Path() + "/hostile"});
  const struct {
    const char* name;
    std::string first;  // the request whose answer must end the connection
    const char* status;
  } cases[] = {
      {"HTTP/1.0", "GET http://a.test/page HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK"},
      {"request with a body", "GET http://a.test/page HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 200 OK"},
      {"malformed", "GET http://a.test/page HTTP/1.1\r\nbroken\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"not a GET", "POST http://a.test/page HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"fault: close", "GET http://h.test/close HTTP/1.1\r\n\r\n", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case is followed by a normal GET. When the server closes after the first answer, only
    // one answer comes back.
    const std::vector<std::string> answers = Answers(
        SendRawRequest(server.Port(), test.first + "GET http://a.test/page HTTP/1.1\r\n\r\n"));
    // An empty status marks the "!close" fault, which closes the connection without sending
    // anything.
    if (*test.status == '\0') {
      EXPECT_TRUE(answers.empty());
    } else {
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(StatusLine(answers[0]), test.status);
      EXPECT_NE(answers[0].find("\r\nConnection: close\r\n"), std::string::npos);
    }
  }
  // A fault after a kept answer acts out as it does on a fresh connection.
  const std::vector<std::string> answers =
      Answers(SendRawRequest(server.Port(),
                             "GET http://a.test/page HTTP/1.1\r\n\r\n"
                             "GET http://h.test/trickle HTTP/1.1\r\n\r\n",
                             3));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(StatusLine(answers[1]), "HTTP/1.1 200 OK");
  EXPECT_EQ(answers[1].find("Content-Length"), std::string::npos);
  EXPECT_EQ(Body(answers[1]).substr(0, 1), "x");
}

TEST_F(ReplayTest, HostileEntriesMisbehaveAsRecorded) {
  FDir.Write("hostile/manifest.tsv",
             "http://h.test/close\t200\ttext/html\t!close\n"
             "http://h.test/reset\t200\ttext/html\t!reset\n"
             "http://h.test/stall\t200\ttext/html\t!stall\n");
  TReplayServer hostile({FDir.Path() + "/hostile"});
  // "!close" gives no bytes at all.
  EXPECT_EQ(SendRawRequest(hostile.Port(), "GET http://h.test/close HTTP/1.1\r\n\r\n"), "");

  const std::string reset =
      SendRawRequest(hostile.Port(), "GET http://h.test/reset HTTP/1.1\r\n\r\n");
  EXPECT_EQ(StatusLine(reset), "HTTP/1.1 200 OK");
  // "!reset" sends the head and part of a body, then breaks off.
  EXPECT_EQ(Body(reset), "<html><body><p>This page breaks off here");

  const std::string stall =
      SendRawRequest(hostile.Port(), "GET http://h.test/stall HTTP/1.1\r\n\r\n", 0.5);
  EXPECT_EQ(StatusLine(stall), "HTTP/1.1 200 OK");
  EXPECT_NE(stall.find("\r\nContent-Length: "), std::string::npos);
  EXPECT_EQ(Body(stall), "");
}

// Distance is only ever added, so lower bounds are safe; the one upper bound
// stands against a wait many times longer.
TEST(ReplayDistanceTest, WaitsBeforeAnswersAndOncePerConnection) {
  TTempDir dir;
  const std::string site = WriteSite(dir);
  // One 500 ms wait for the new connection plus a 300 ms wait before each of the two answers gives
  // at least 1.1 s.
  TReplayServer far({site}, {"--latency", "300", "--connect-latency", "500"});
  // Two answers on one new connection: one connection wait and two answer waits.
  EXPECT_GE(SecondsFor(far.Port(),
                       "GET http://a.test/page HTTP/1.1\r\n\r\n"
                       "GET http://a.test/page HTTP/1.1\r\nConnection: close\r\n\r\n"),
            1.1);

  // The 3000 ms wait applies to slow.test and its subdomains but not to notslow.test, so the host
  // must match whole labels. The port is ignored.
  TReplayServer oneSlowHost({site}, {"--host-latency", "slow.test", "3000"});
  const struct {
    const char* host;
    bool slow;
  } cases[] = {
      {"slow.test", true}, {"b.slow.test", true}, {"notslow.test", false}, {"a.test", false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.host);
    const double seconds =
        SecondsFor(oneSlowHost.Port(), std::string("GET http://") + test.host +
                                           ":8080/x HTTP/1.1\r\nConnection: close\r\n\r\n");
    if (test.slow) {
      EXPECT_GE(seconds, 3.0);
    } else {
      // The 1.5 s bound leaves ample margin below the 3 s a slow host takes.
      EXPECT_LT(seconds, 1.5);
    }
  }
}

TEST(ReplayStartTest, RejectsBadDistances) {
  // Each option list is invalid: a negative or non-numeric latency, a missing value, a host with
  // no time, or an empty host.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--latency", "-1"},
                                                  {"--latency", "x"},
                                                  {"--connect-latency"},
                                                  {"--host-latency", "a.test"},
                                                  {"--host-latency", "", "10"}}) {
    std::vector<std::string> argv = {KORVANTA_REPLAY_BIN};
    argv.insert(argv.end(), options.begin(), options.end());
    // "." is appended as the DIR argument, so only the options can cause the failure.
    argv.push_back(".");
    TProcessResult result = RunProcess(argv, {}, 10);
    // Exit status 2, with the bad option named on stderr.
    EXPECT_EQ(result.FStatus, 2) << options[0];
    EXPECT_NE(result.FStderr.find(options[0]), std::string::npos) << result.FStderr;
  }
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
    // A bad manifest stops the server at start with exit 2, a message on stderr and nothing on
    // stdout.
    TProcessResult result = RunProcess({KORVANTA_REPLAY_BIN, dir.Path()}, {}, 10);
    EXPECT_EQ(result.FStatus, 2);
    EXPECT_NE(result.FStderr.find(test.message), std::string::npos) << result.FStderr;
    EXPECT_EQ(result.FStdout, "");
  }

  // The same URL in two manifests is a duplicate too.
  TTempDir dir;
  dir.Write("one/manifest.tsv", "http://a.test/\t200\tt\t-\n");
  dir.Write("two/manifest.tsv", "http://a.test/\t200\tt\t-\n");
  // Manifests in two subfolders under one root clash on the same URL.
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, dir.Path()}, {}, 10).FStatus, 2);
  // A root folder that does not exist also exits with 2.
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, dir.Path() + "/missing"}, {}, 10).FStatus, 2);
}

TEST(ReplayStartTest, PrintsUsage) {
  // --help prints usage on stdout and exits 0. Giving no DIR, or a port above 65535, exits 2.
  TProcessResult help = RunProcess({KORVANTA_REPLAY_BIN, "--help"}, {}, 10);
  EXPECT_EQ(help.FStatus, 0);
  EXPECT_NE(help.FStdout.find("Usage: korvanta-replay [--port N] [--log FILE] DIR"),
            std::string::npos);
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN}, {}, 10).FStatus, 2);
  EXPECT_EQ(RunProcess({KORVANTA_REPLAY_BIN, "--port", "70000", "."}, {}, 10).FStatus, 2);
}

}  // namespace
