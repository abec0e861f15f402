// Hostile servers: a five-site search (北京 / java, two pages of each site)
// through korvanta-cli in which the first result page of ONE site misbehaves.
// The other four sites come from the recorded sites; the misbehaving one from
// a copy of its folder whose manifest answers that page with a fault. Each
// case checks that the search finishes within the fetcher's limits, that the
// other sites give every card they give on a good day, that the process stays
// under a memory bound, that standard error names the faulty site with its
// page, address and what happened (and the exit status is 3) unless the page
// was read after all, and that nothing but http is opened: the replay's
// request log, a file: target watched with inotify, an ftp: target that no
// one may connect to. A line per case on standard output gives the figures.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "CliSearch.h"
#include "MeasuredProcess.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "web/UFetchLimits.h"

namespace {

const auto& kSites = RecordedSites();
const int kPages = 2;

// The case that waits out the program's own limits; the others run under
// limits divided by kTimeDivisor, which end the same faults sooner.
const char kRealLimitsCase[] = "NeverAnswers";
const long kTimeDivisor = 5;

// Peak memory allowed beyond a case's own bound in a sanitizer build, whose
// shadow memory and freed-memory quarantine count towards the resident set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const long kSanitizerFactor = 4;
const long kSanitizerExtraMb = 512;
#else
const long kSanitizerFactor = 1;
const long kSanitizerExtraMb = 0;
#endif

// Wall time a search of the recorded sites may take besides the waits the
// fault imposes; a sanitizer build reading a hundred thousand rows on a busy
// machine takes over 40 s.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const double kSlackSeconds = 120;
#else
const double kSlackSeconds = 30;
#endif

// A TCP listener on loopback that counts connections, keeps what each sent
// first, and answers with a banner that is no HTTP.
class TLoopbackListener {
 public:
  TLoopbackListener() {
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FSocket, 8) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackListener() {
    shutdown(FSocket, SHUT_RDWR);  // ends the blocked accept
    FThread.join();
    close(FSocket);
  }

  int Port() const { return FPort; }

  // Returns the first bytes each connection sent, in order.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }

 private:
  void Serve() {
    for (;;) {
      const int connection = accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      timeval limit = {5, 0};
      setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      char buffer[4096];
      const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
      {
        std::lock_guard<std::mutex> lock(FMutex);
        FRequests.emplace_back(buffer, count > 0 ? count : 0);
      }
      const char kBanner[] = "220 loopback service ready\r\n";
      send(connection, kBanner, sizeof kBanner - 1, MSG_NOSIGNAL);
      close(connection);
    }
  }

  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FMutex;
  std::vector<std::string> FRequests;
};

// What a case has at hand to build its answer.
struct TCaseSetup {
  std::string FSite;
  std::string FUrl;           // the first result URL of the site, as the manifest writes it
  std::string FRecordedPage;  // the page the recorded site serves there
  int FListenerPort;
  std::string FCanaryPath;  // a file that must never be opened
};

// The manifest fields that answer the page: STATUS, BODY (a fault mode, "-"
// or "page.html", whose bytes are FPage) and an extra header line, if any.
struct TAnswer {
  std::string FStatus = "200";
  std::string FBody = "page.html";
  std::string FPage;
  std::string FExtraHeader;
};

TAnswer Fault(const char* mode) {
  TAnswer answer;
  answer.FBody = mode;
  return answer;
}

TAnswer Redirect(const std::string& location) {
  TAnswer answer;
  answer.FStatus = "302";
  answer.FBody = "-";
  answer.FExtraHeader = "Location: " + location;
  return answer;
}

TAnswer Page(std::string bytes) {
  TAnswer answer;
  answer.FPage = std::move(bytes);
  return answer;
}

// Returns page with bytes inserted at the first "<" after its middle.
std::string InsertInMiddle(const std::string& page, const std::string& bytes) {
  std::string changed = page;
  changed.insert(page.find('<', page.size() / 2), bytes);
  return changed;
}

// What a run of the CLI gave, split by site.
struct TSearchOutcome {
  std::map<std::string, std::vector<std::string>> FStatusTexts;  // by site name
  std::map<std::string, std::vector<TCardText>> FCards;          // by site name
  std::vector<std::string> FEvents;
};

TSearchOutcome ReadOutcome(const std::string& output) {
  TSearchOutcome outcome;
  std::string site;
  std::size_t at = 0;
  for (std::size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
    const TJson event = TJson::Parse(output.substr(at, end - at));
    if (event.Has("progress")) {
      const std::string& text = event["progress"].AsString();
      outcome.FEvents.push_back("progress:" + text);
      for (const auto& [folder, name] : kSites) {
        if (text.rfind(name, 0) == 0) site = name;
      }
      if (text != "close") outcome.FStatusTexts[site].push_back(text);
    } else {
      const std::string& batch = event["results"].AsString();
      outcome.FEvents.push_back("results:" + batch);
      for (const TCardText& card : CardsOf(batch)) outcome.FCards[site].push_back(card);
    }
  }
  return outcome;
}

// The status texts and cards the recorded site gives for the search.
struct TSiteExpectation {
  std::vector<std::string> FStatusTexts;
  std::vector<TCardText> FCards;
};

TSiteExpectation ExpectedOf(const std::string& site) {
  TExpectedRun run;
  AppendExpectedRun(ExpectedSearch(site, "北京", "java"), kPages, run);
  TSiteExpectation expected;
  for (const std::string& event : run.FEvents) {
    if (event.rfind("progress:", 0) == 0) expected.FStatusTexts.push_back(event.substr(9));
  }
  expected.FCards = AllCards(run.FEvents);
  return expected;
}

bool SameValues(const TCardText& a, const TCardText& b) {
  return a.FSite == b.FSite && a.FUrl == b.FUrl && a.FCompany == b.FCompany &&
         a.FTitle == b.FTitle && a.FDate == b.FDate;
}

void ExpectSameCards(const std::vector<TCardText>& actual, const std::vector<TCardText>& expected,
                     const std::string& site) {
  ASSERT_EQ(actual.size(), expected.size()) << site;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(SameValues(actual[i], expected[i])) << site << " card " << i + 1;
  }
}

// The faulty site hands over its first status text and an empty batch, and
// its run ends there: the page gave nothing and had no pager.
void ExpectNothingFromThePage(const TSearchOutcome& outcome, const std::string& siteName,
                              const TCaseSetup&) {
  EXPECT_EQ(outcome.FStatusTexts.at(siteName), std::vector<std::string>{siteName + "第1页"});
  EXPECT_EQ(outcome.FCards.count(siteName), 0u);
}

struct THostileCase {
  const char* FName;
  const char* FSite;  // folder of the site whose first result page misbehaves
  TAnswer (*FAnswer)(const TCaseSetup&);
  void (*FCheckFaultySite)(const TSearchOutcome&, const std::string& siteName, const TCaseSetup&);
  // How many fetches of the page the fault holds until the fetcher's
  // low-speed limit ends them (Ganji fetches its first page twice).
  int FHeldFetches;
  long FMaxRssMb;
  // What korvanta-cli says of the faulty site on standard error after the
  // page's address (nullptr: nothing, the site was read), and its exit status.
  const char* FOutcome;
  int FExitStatus;
  // What korvanta-cli says it did with the faulty site, before the page.
  const char* FHow = "could not be read: ";
};

void PrintTo(const THostileCase& c, std::ostream* out) {
  *out << c.FName;
}

std::string RowsPage58(int rows) {
  std::string page = "<html><body><div id=\"infolist\">";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    page += "<dl logr=\"" + n + "\"><dt><a href=\"http://bj.58.com/job/" + n + ".shtml\">Java开发" +
            n + "</a></dt><dd class=\"w271\">公司" + n + "</dd><dd class=\"w68\">12-15</dd></dl>";
  }
  return page + "</div></body></html>";
}

const THostileCase kCases[] = {
    {"NeverAnswers", "chinahr", [](const TCaseSetup&) { return Fault("!never"); },
     ExpectNothingFromThePage, 1, 64, ": no answer within ", 3},
    {"HeadersThenStall", "51job", [](const TCaseSetup&) { return Fault("!stall"); },
     ExpectNothingFromThePage, 1, 64, ": no answer within ", 3},
    {"TrickleOneByteEveryTwoSeconds", "zhaopin",
     [](const TCaseSetup&) { return Fault("!trickle"); }, ExpectNothingFromThePage, 1, 64,
     ": no answer within ", 3},
    {"EndlessBody", "58", [](const TCaseSetup&) { return Fault("!endless"); },
     ExpectNothingFromThePage, 0, 160, ": page over the size cap (", 3},
    {"ResetMidBody", "ganji", [](const TCaseSetup&) { return Fault("!reset"); },
     ExpectNothingFromThePage, 0, 64, ": connection broken before the page was whole (", 3},
    {"CloseWithoutAByte", "51job", [](const TCaseSetup&) { return Fault("!close"); },
     ExpectNothingFromThePage, 0, 64, ": connection broken before the page was whole (", 3},
    {"RedirectLoop", "chinahr", [](const TCaseSetup& s) { return Redirect(UrlBytes(s.FUrl)); },
     ExpectNothingFromThePage, 0, 64, ": fetch failed (Maximum (10) redirects followed)", 3},
    {"RedirectToFile", "zhaopin",
     [](const TCaseSetup& s) { return Redirect("file://" + s.FCanaryPath); },
     ExpectNothingFromThePage, 0, 64, ": address refused (only http and https are opened) (", 3},
    {"RedirectToFtp", "58",
     [](const TCaseSetup& s) {
       return Redirect("ftp://127.0.0.1:" + std::to_string(s.FListenerPort) + "/jobs.html");
     },
     ExpectNothingFromThePage, 0, 64, ": address refused (only http and https are opened) (", 3},
    {"RedirectToLoopbackPort", "51job",
     [](const TCaseSetup& s) {
       return Redirect("http://127.0.0.1:" + std::to_string(s.FListenerPort) + "/jobs.html");
     },
     ExpectNothingFromThePage, 0, 64, ": fetch failed (", 3},
    {"InvalidUtf8", "chinahr",
     [](const TCaseSetup& s) { return Page(InsertInMiddle(s.FRecordedPage, "\xFF")); },
     ExpectNothingFromThePage, 0, 64, ": not UTF-8 text", 3},
    {"CutOffFourByteForm", "zhaopin",
     [](const TCaseSetup& s) { return Page(InsertInMiddle(s.FRecordedPage, "\xF0\x9F\x98")); },
     ExpectNothingFromThePage, 0, 64, ": not UTF-8 text", 3},
    {"TenMegabytesOfUnclosedDivs", "51job",
     [](const TCaseSetup&) {
       std::string page = "<html><body><div class=\"resultListDiv\">";
       while (page.size() < (10u << 20)) page += "<div>";
       return Page(page);
     },
     ExpectNothingFromThePage, 0, 128, nullptr, 0},
    // Past the cards one result page may give, the site's run stops with the
    // cards before the limit.
    {"HundredThousandRows", "58", [](const TCaseSetup&) { return Page(RowsPage58(100000)); },
     [](const TSearchOutcome& outcome, const std::string& siteName, const TCaseSetup&) {
       EXPECT_EQ(outcome.FStatusTexts.at(siteName), std::vector<std::string>{siteName + "第1页"});
       const std::vector<TCardText>& cards = outcome.FCards.at(siteName);
       ASSERT_EQ(cards.size(), 2000u);
       EXPECT_EQ(cards.front().FTitle, "Java开发0");
       EXPECT_EQ(cards.back().FTitle, "Java开发1999");
       EXPECT_EQ(cards.back().FCompany, "公司1999");
       EXPECT_EQ(cards.back().FUrl, "http://bj.58.com/job/1999.shtml");
     },
     0, 1024, ": over the limit of 2000 cards\n", 3, "stopped part way through page 1: "},
    {"ZeroByteInATitle", "ganji",
     [](const TCaseSetup& s) {
       // The zero goes after the first character of the middle row's title.
       const TJson& rows = ExpectedSearch("ganji", "北京", "java")["pages"].Items()[0]["rows"];
       const std::string& title = rows.Items()[rows.Items().size() / 2]["title"].AsString();
       std::string page = s.FRecordedPage;
       const std::size_t at = page.find(">" + title + "<");
       if (at == std::string::npos) throw std::runtime_error("title not in the page: " + title);
       page.insert(at + 4, std::string(1, '\0'));
       return Page(page);
     },
     [](const TSearchOutcome& outcome, const std::string& siteName, const TCaseSetup&) {
       // Nothing is lost: the zero byte is a character like any other.
       TSiteExpectation expected = ExpectedOf("ganji");
       const std::size_t middle =
           ExpectedSearch("ganji", "北京", "java")["pages"].Items()[0]["rows"].Items().size() / 2;
       expected.FCards[middle].FTitle.insert(3, std::string(1, '\0'));
       EXPECT_EQ(outcome.FStatusTexts.at(siteName), expected.FStatusTexts);
       ExpectSameCards(outcome.FCards.at(siteName), expected.FCards, siteName);
     },
     0, 64, nullptr, 0},
};

class HostileServerTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileServerTest, OtherSitesGiveTheirCardsWithinTheLimits) {
  const THostileCase& c = GetParam();
  const std::string fixtures = SitesDir();
  TTempDir dir;
  TLoopbackListener listener;
  const std::string canary = dir.Write("canary.html", "<html>never to be read</html>");

  // The faulty site's folder, copied, with its first result page answered by
  // the fault.
  const TJson& search = ExpectedSearch(c.FSite, "北京", "java");
  TCaseSetup setup{c.FSite, search["first_url"].AsString(),
                   ReadFileBytes(fixtures + "/" + c.FSite + "/search/bj-java-p1.html"),
                   listener.Port(), canary};
  ASSERT_FALSE(setup.FRecordedPage.empty());
  const std::string faultyDir = dir.Path() + "/" + c.FSite;
  std::filesystem::copy(fixtures + "/" + c.FSite, faultyDir,
                        std::filesystem::copy_options::recursive);
  const TAnswer answer = c.FAnswer(setup);
  std::string manifest;
  bool replaced = false;
  const std::string original = ReadFileBytes(faultyDir + "/manifest.tsv");
  for (std::size_t at = 0, end; (end = original.find('\n', at)) != std::string::npos;
       at = end + 1) {
    std::string line = original.substr(at, end - at);
    if (line.rfind(setup.FUrl + "\t", 0) == 0) {
      const std::size_t typeAt = line.find('\t', setup.FUrl.size() + 1) + 1;
      const std::string type = line.substr(typeAt, line.find('\t', typeAt) - typeAt);
      line = setup.FUrl + "\t" + answer.FStatus + "\t" + type + "\t" + answer.FBody;
      if (!answer.FExtraHeader.empty()) line += "\t" + answer.FExtraHeader;
      replaced = true;
    }
    manifest += line + "\n";
  }
  ASSERT_TRUE(replaced) << setup.FUrl;
  ASSERT_TRUE(WriteFileBytes(faultyDir + "/manifest.tsv", manifest));
  if (answer.FBody == "page.html") dir.Write(std::string(c.FSite) + "/page.html", answer.FPage);

  std::vector<std::string> replayDirs = {faultyDir};
  for (const auto& [folder, name] : kSites) {
    if (folder != c.FSite) replayDirs.push_back(fixtures + "/" + folder);
  }
  TReplayServer replay(replayDirs);

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, canary.c_str(), IN_OPEN | IN_ACCESS), 0);

  const bool realLimits = std::string(c.FName) == kRealLimitsCase;
  const TFetchLimits limits = realLimits ? TFetchLimits() : ScaledFetchLimits(kTimeDivisor);
  const double maxSeconds = c.FHeldFetches * limits.FLowSpeedSeconds + kSlackSeconds;
  std::vector<std::string> argv = {KORVANTA_CLI_BIN, "--city", "北京", "--keyword", "java"};
  for (const TJobSite& site : Sites()) {
    argv.insert(argv.end(), {site.FCliOption, std::to_string(kPages)});
  }
  argv.insert(argv.end(), {"--format", "events"});
  const std::string divisor = realLimits
                                  ? "KORVANTA_FETCH_TIME_DIVISOR"
                                  : "KORVANTA_FETCH_TIME_DIVISOR=" + std::to_string(kTimeDivisor);
  const TMeasuredResult run = RunMeasured(
      argv, {"http_proxy=" + replay.ProxyUrl(), "no_proxy=127.0.0.1", "NO_PROXY", divisor},
      maxSeconds + 60);

  ASSERT_EQ(run.FResult.FStatus, c.FExitStatus) << run.FResult.FStderr;
  EXPECT_LT(run.FSeconds, maxSeconds);
  EXPECT_LT(run.FPeakRssKb, (c.FMaxRssMb * kSanitizerFactor + kSanitizerExtraMb) * 1024)
      << "peak RSS in kB";

  const TSearchOutcome outcome = ReadOutcome(run.FResult.FStdout);
  ASSERT_FALSE(outcome.FEvents.empty());
  EXPECT_EQ(outcome.FEvents.back(), "progress:close");
  std::string faultyName;
  int cardNo = 0;
  for (const auto& [folder, name] : kSites) {
    if (folder == c.FSite) {
      faultyName = name;
    } else {
      const TSiteExpectation expected = ExpectedOf(folder);
      EXPECT_EQ(outcome.FStatusTexts.at(name), expected.FStatusTexts) << name;
      ExpectSameCards(outcome.FCards.at(name), expected.FCards, name);
    }
    if (outcome.FCards.count(name) == 0) continue;
    for (const TCardText& card : outcome.FCards.at(name)) EXPECT_EQ(card.FNo, ++cardNo);
  }
  c.FCheckFaultySite(outcome, faultyName, setup);

  // One line on standard error, for the faulty site: its first failed page
  // (Ganji's is the probe of that page), the address and what happened.
  if (c.FOutcome == nullptr) {
    EXPECT_EQ(run.FResult.FStderr, "");
  } else {
    const std::string page =
        std::string(c.FSite) == "ganji" ? "the probe of result page 1" : "result page 1";
    const std::string expected =
        faultyName + ": " + c.FHow + page + " " + UrlBytes(setup.FUrl) + c.FOutcome;
    EXPECT_EQ(run.FResult.FStderr.rfind(expected, 0), 0u) << run.FResult.FStderr;
    if (c.FHeldFetches > 0) {
      const std::string limit = std::to_string(limits.FLowSpeedSeconds) + " s (";
      EXPECT_EQ(run.FResult.FStderr.find(limit), expected.size()) << run.FResult.FStderr;
    }
    EXPECT_EQ(std::count(run.FResult.FStderr.begin(), run.FResult.FStderr.end(), '\n'), 1)
        << run.FResult.FStderr;
  }

  // Only http was asked for: of the replay, of the listener (the loopback
  // redirect only), and no file was opened.
  const std::vector<std::string> requests = replay.RequestLog();
  for (const std::string& url : requests) EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
  for (const std::string& request : listener.Requests()) {
    EXPECT_EQ(request.rfind("GET /jobs.html HTTP/1.1\r\n", 0), 0u) << request;
  }
  if (std::string(c.FName) != "RedirectToLoopbackPort") {
    EXPECT_TRUE(listener.Requests().empty()) << "something connected to the listener";
  }
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the canary file was opened";
  close(watch);

  std::size_t faultyFetches = 0;
  for (const std::string& url : requests) faultyFetches += url == UrlBytes(setup.FUrl);
  std::printf(
      "[hostile] %-30s %-8s %6.1f s  peak RSS %5ld MB  faulty-site cards %6zu  "
      "requests %3zu (%zu of the faulty page)  listener %zu\n",
      c.FName, c.FSite, run.FSeconds, run.FPeakRssKb / 1024,
      outcome.FCards.count(faultyName) ? outcome.FCards.at(faultyName).size() : 0, requests.size(),
      faultyFetches, listener.Requests().size());
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileServerTest, ::testing::ValuesIn(kCases), TCaseName());

}  // namespace
