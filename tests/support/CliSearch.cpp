/*
 * Runs one korvanta-cli search through a replay proxy and compares what it does with what
 * expected.json calls for. RunCliSearch builds the command line from the site counts, points
 * http_proxy at a replay, keeps only the replay log entries added during the run, and turns
 * standard output into "progress:" and "results:" strings. CardsOf and AllCards cut cards back out
 * of result batches. ExpectedRun and AppendExpectedRun build the matching requests, events,
 * standard error text and exit status from expected.json, numbering cards on across sites. The
 * Check functions run both and compare them.
 */
#include "CliSearch.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"

namespace {

// Linear search, so a repeated site gives its first count, and a site missing from counts gives 0,
// which callers read as "not searched".
int CountOf(const TSiteCounts& counts, const std::string& site) {
  for (const auto& [name, count] : counts) {
    if (name == site) return count;
  }
  return 0;
}

// A function-local static, built on the first run without replayDirs and kept for the rest of the
// program, so its request log grows from run to run.
TReplayServer& SharedReplay() {
  static TReplayServer replay({SitesDir()});
  return replay;
}

// Each line ending in '\n' must parse as a JSON object with exactly one key, "progress" or
// "results". Its string value is kept behind that key and a colon. A line that breaks this adds a
// failure, and reading goes on. Keys() and AsString() throw std::runtime_error on a non-object or
// a non-string, which the catch turns into a failure too.
std::vector<std::string> ReadEvents(const std::string& output) {
  std::vector<std::string> events;
  std::size_t at = 0;
  for (std::size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = output.substr(at, end - at);
    try {
      const TJson event = TJson::Parse(line);
      if (event.Keys().size() == 1 && event.Has("progress")) {
        events.push_back("progress:" + event["progress"].AsString());
      } else if (event.Keys().size() == 1 && event.Has("results")) {
        events.push_back("results:" + event["results"].AsString());
      } else {
        ADD_FAILURE() << "not an event: " << line;
      }
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what() << ": " << line;
    }
  }
  // at reaches output.size() only when the output is empty or ends in '\n'. A trailing piece with
  // no line end is never read as an event.
  EXPECT_EQ(at, output.size()) << "output does not end with a line end";
  return events;
}

// Returns the text between from and the next to, starting at at; moves at
// past to. An absent marker fails the test and gives an empty text.
std::string Between(const std::string& text, std::size_t& at, const std::string& from,
                    const std::string& to) {
  std::size_t begin = text.find(from, at);
  // When from is absent, end stays npos, so both missing markers land in the one failure branch.
  // to is looked for only after from.
  std::size_t end = begin == std::string::npos ? begin : text.find(to, begin + from.size());
  if (end == std::string::npos) {
    ADD_FAILURE() << "no \"" << from << "\" ... \"" << to << "\" in card: " << text.substr(at);
    return "";
  }
  // Moving at past to lets the next call go on from here. CardsOf relies on this to read a card's
  // parts in the order the card writes them.
  at = end + to.size();
  return text.substr(begin + from.size(), end - begin - from.size());
}

}  // namespace

std::string SiteOfUrl(const std::string& url) {
  // The host is taken from just after "://" (or from the start) up to the first ':', '/' or '?'.
  const std::size_t start = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
  const std::string host = url.substr(start, url.find_first_of(":/?", start) - start);
  for (const TJobSite& site : Sites()) {
    const std::string dotted = "." + site.FDomain;
    if (host == site.FDomain ||
        (host.size() > dotted.size() &&
         host.compare(host.size() - dotted.size(), dotted.size(), dotted) == 0)) {
      return SiteKey(site);
    }
  }
  return std::string();
}

std::map<std::string, std::vector<std::string>> RequestsBySite(
    const std::vector<std::string>& urls) {
  std::map<std::string, std::vector<std::string>> bySite;
  // URLs of no site are grouped under the empty key. Comparing two such maps checks order only
  // within each site.
  for (const std::string& url : urls) bySite[SiteOfUrl(url)].push_back(url);
  return bySite;
}

std::string SitesDir() {
  return std::string(KORVANTA_FIXTURES_DIR) + "/sites";
}

TCliRun RunCliSearch(const std::string& city, const std::string& keyword, const TSiteCounts& counts,
                     const std::vector<std::string>& replayDirs) {
  std::unique_ptr<TReplayServer> ownReplay;
  // A replay of its own lives only for this call and is destroyed after its log has been copied.
  if (!replayDirs.empty()) ownReplay = std::make_unique<TReplayServer>(replayDirs);
  TReplayServer& replay = ownReplay ? *ownReplay : SharedReplay();

  std::vector<std::string> argv = {KORVANTA_CLI_BIN, "--city", city, "--keyword", keyword};
  // Each site folder becomes its CLI option followed by the page count, in counts order.
  for (const auto& [site, count] : counts) {
    argv.insert(argv.end(), {SiteOfFolder(site).FCliOption, std::to_string(count)});
  }
  argv.insert(argv.end(), {"--format", "events"});

  // The size before the run marks where this run's requests begin in a log that may already hold
  // earlier runs.
  const std::size_t logged = replay.RequestLog().size();
  TCliRun run;
  run.FResult = RunProcess(argv, {"http_proxy=" + replay.ProxyUrl(), "no_proxy", "NO_PROXY"});
  const std::vector<std::string> log = replay.RequestLog();
  run.FRequests.assign(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end());
  run.FEvents = ReadEvents(run.FResult.FStdout);
  return run;
}

std::vector<TCardText> CardsOf(const std::string& batch) {
  std::vector<TCardText> cards;
  const std::string start = "<div id=\"ctP_";
  // The next card is looked for from at, which the Between calls have already moved past the
  // previous card's last span.
  for (std::size_t at = batch.find(start); at != std::string::npos; at = batch.find(start, at)) {
    TCardText card;
    // The number text of the id, e.g. "7" from `<div id="ctP_7"`, picks out that card's span1_7,
    // span2_7 and span3_7.
    const std::string no = Between(batch, at, start, "\"");
    // atoi gives 0 for an empty or non-numeric number.
    card.FNo = std::atoi(no.c_str());
    card.FUrl =
        Between(batch, at, "<span id=\"span1_" + no + "\" style=\"display:none\">", "</span>");
    card.FSite = Between(batch, at, "<span id=\"span2_" + no + "\">来源网站：", " 公司名称：");
    // An empty from takes the text from where the previous marker ended up to the closing span.
    card.FCompany = Between(batch, at, "", "</span>");
    card.FTitle = Between(batch, at, "<span id=\"span3_" + no + "\">职位名称：", " 发布日期：");
    card.FDate = Between(batch, at, "", "</span>");
    cards.push_back(card);
  }
  return cards;
}

std::vector<TCardText> AllCards(const std::vector<std::string>& events) {
  std::vector<TCardText> cards;
  for (const std::string& event : events) {
    // rfind with position 0 is a prefix test. substr(8) drops the 8 characters of "results:".
    if (event.rfind("results:", 0) != 0) continue;
    for (const TCardText& card : CardsOf(event.substr(8))) cards.push_back(card);
  }
  return cards;
}

std::string EscapeAngles(const std::string& text) {
  std::string result;
  for (char c : text) {
    // Only the angles change, so "a<b&c" becomes "a&lt;b&c".
    result += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  }
  return result;
}

std::string UrlBytes(const std::string& written) {
  std::string bytes;
  for (std::size_t i = 0; i < written.size(); ++i) {
    // A "\x" with two hex digits after it becomes one byte, so "a\x2Fb" becomes "a/b". i += 3
    // together with the loop's ++i skips the escape's four characters.
    if (written.compare(i, 2, "\\x") == 0 && i + 3 < written.size()) {
      bytes += static_cast<char>(std::stoi(written.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += written[i];
    }
  }
  return bytes;
}

const TJson& ExpectedSites() {
  // Parsed on the first call and kept. The pointers handed out by ExpectedSearches point into this
  // value and stay valid.
  static const TJson kExpected = TJson::Parse(ReadFileBytes(SitesDir() + "/expected.json"));
  return kExpected;
}

std::vector<const TJson*> ExpectedSearches(const std::string& site) {
  std::vector<const TJson*> searches;
  for (const TJson& search : ExpectedSites()["searches"].Items()) {
    // A search whose "site" member is missing or not a string throws std::runtime_error.
    if (search["site"].AsString() == site) searches.push_back(&search);
  }
  return searches;
}

const TJson& ExpectedSearch(const std::string& site, const std::string& city,
                            const std::string& keyword) {
  // The first search in file order that matches city and keyword is used.
  for (const TJson* search : ExpectedSearches(site)) {
    if ((*search)["city"].AsString() == city && (*search)["keyword"].AsString() == keyword) {
      return *search;
    }
  }
  throw std::runtime_error("expected.json lists no search " + site + " " + city + " " + keyword);
}

// Returns text as a quoted attribute of a card holds it.
std::string ExpectedAttribute(const std::string& text) {
  std::string escaped;
  // Angles are replaced first, then double quotes. For example, `a"<b` becomes `a&quot;&lt;b`.
  for (char c : EscapeAngles(text)) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
  return escaped;
}

std::string ExpectedCard(int no, const std::string& siteName, const TJson& row) {
  const std::string n = std::to_string(no);
  // The number n appears in every id and in each sendCommand2 call. Title and company appear
  // twice: escaped for an attribute in aria-label, and with angles only in the spans. The result
  // must match the CLI byte for byte, because CheckExpectedSearch compares whole events.
  return "<div id=\"ctP_" + n + "\" class=\"contentPanel\"><span id=\"span1_" + n +
         "\" style=\"display:none\">" + EscapeAngles(row["url"].AsString()) + "</span><a id=\"a1_" +
         n + "\" aria-label=\"快速查看：" + ExpectedAttribute(row["title"].AsString()) + " — " +
         ExpectedAttribute(row["company"].AsString()) +
         "\" href=\"javascript:void(null)\" onclick=\"sendCommand2(" + n +
         ", 'quickview');\">快速查看</a>&nbsp;<a id=\"a2_" + n +
         "\" href=\"javascript:void(null)\" onclick=\"sendCommand2(" + n +
         ", 'explore');\" >浏览器查看</a>&nbsp;<a id=\"a3_" + n +
         "\" href=\"javascript:void(null)\" onclick=\"sendCommand2(" + n +
         ", 'save');\" >保存</a><br/><span id=\"span2_" + n + "\">来源网站：" + siteName +
         " 公司名称：" + EscapeAngles(row["company"].AsString()) + "</span><br/><span id=\"span3_" +
         n + "\">职位名称：" + EscapeAngles(row["title"].AsString()) + " 发布日期：" +
         EscapeAngles(row["date"].AsString()) + "</span></div>";
}

void AppendExpectedRun(const TJson& search, int count, TExpectedRun& run) {
  // Lookup URLs are asked for even when the city is not found.
  for (const TJson& url : search["lookup_urls"].Items()) {
    run.FRequests.push_back(UrlBytes(url.AsString()));
  }
  const std::string siteName = search["site_name"].AsString();
  if (!search["found"].AsBool()) {
    run.FOutcomeText += siteName + ": " + search["city"].AsString() + " is not in its city list\n";
    return;
  }
  if (!search["probe_url"].IsNull()) {
    run.FRequests.push_back(UrlBytes(search["probe_url"].AsString()));
  }
  const std::vector<TJson>& pages = search["pages"].Items();
  // A count beyond the listed pages of a cycling pager is not described.
  EXPECT_TRUE(count <= static_cast<int>(pages.size()) || search["ends"].AsBool());
  // Pages stop at the smaller of count and the listed pages. For example, count 5 over 3 listed
  // pages of an ending pager gives 3 page requests.
  for (int p = 0; p < count && p < static_cast<int>(pages.size()); ++p) {
    run.FRequests.push_back(UrlBytes(pages[p]["url"].AsString()));
    // An unreadable page has no rows and ends the run.
    if (pages[p]["unreadable"].AsBool()) {
      // With p 0 the line says "could not be read". With p 2 it says "stopped after page 2: result
      // page 3" and then the URL.
      run.FOutcomeText +=
          siteName + ": " +
          (p > 0 ? "stopped after page " + std::to_string(p) : "could not be read") +
          ": result page " + std::to_string(p + 1) + " " + pages[p]["url"].AsString() +
          ": not UTF-8 text\n";
      run.FExitStatus = 3;
    }
    // Every page read gives a progress event and a results event, even when it has no rows.
    run.FEvents.push_back("progress:" + siteName + "第" + std::to_string(p + 1) + "页");
    std::string batch;
    for (const TJson& row : pages[p]["rows"].Items()) {
      // Pre-increment continues the numbering from the previous site's last card, so a run that
      // starts at 0 numbers its first card 1.
      batch += ExpectedCard(++run.FCardNo, siteName, row);
    }
    run.FEvents.push_back("results:" + batch);
  }
}

TExpectedRun ExpectedRun(const std::string& city, const std::string& keyword,
                         const TSiteCounts& counts) {
  TExpectedRun run;
  // Sites are taken in RecordedSites order, whatever the order of counts. A count of 0 or less
  // skips the site entirely.
  for (const auto& [site, name] : RecordedSites()) {
    const int count = CountOf(counts, site);
    if (count > 0) AppendExpectedRun(ExpectedSearch(site, city, keyword), count, run);
  }
  // Exactly one closing event follows all sites.
  run.FEvents.push_back("progress:close");
  return run;
}

void CheckSiteCase(const std::string& site, const std::string& siteName, const TSiteCase& c) {
  // Requests and batch sizes are checked against the literal case. Standard error and exit status
  // are checked against expected.json.
  const TCliRun run = RunCliSearch(c.FCity, c.FKeyword, {{site, c.FCount}});
  // What standard error says of the site is that of the recorded search.
  const TExpectedRun expected = ExpectedRun(c.FCity, c.FKeyword, {{site, c.FCount}});
  ASSERT_EQ(run.FResult.FStatus, expected.FExitStatus) << run.FResult.FStderr;
  EXPECT_EQ(run.FResult.FStderr, expected.FOutcomeText);
  EXPECT_EQ(run.FRequests, c.FRequests);

  // Two events per page plus the closing one: 3 batch sizes need 7 events. The ASSERT keeps the
  // indexing below in range.
  ASSERT_EQ(run.FEvents.size(), 2 * c.FBatchSizes.size() + 1);
  for (std::size_t page = 0; page < c.FBatchSizes.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    EXPECT_EQ(run.FEvents[2 * page],
              "progress:" + siteName + "第" + std::to_string(page + 1) + "页");
    const std::string& batch = run.FEvents[2 * page + 1];
    ASSERT_EQ(batch.rfind("results:", 0), 0u) << batch;
    // substr(8) strips the "results:" prefix that the ASSERT has just checked.
    EXPECT_EQ(CardsOf(batch.substr(8)).size(), static_cast<std::size_t>(c.FBatchSizes[page]));
  }
  EXPECT_EQ(run.FEvents.back(), "progress:close");

  const std::vector<TCardText> cards = AllCards(run.FEvents);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i].FNo, static_cast<int>(i + 1));
    EXPECT_EQ(cards[i].FSite, siteName);
  }
  for (const TCardValue& value : c.FValues) {
    // FNo is 1-based, so a value of at most cards.size() is a valid index after the - 1.
    ASSERT_LE(value.FNo, static_cast<int>(cards.size()));
    // The member pointer FField picks which text of the card is compared.
    EXPECT_EQ(cards[value.FNo - 1].*value.FField, value.FValue) << "card " << value.FNo;
  }
}

void PrintTo(const TSiteCase& c, std::ostream* out) {
  *out << c.FName << ": " << c.FCity << " " << c.FKeyword << " pages " << c.FCount;
}

void PrintTo(const TRecordedCase& c, std::ostream* out) {
  *out << c.FSite << " " << c.FCity << " " << c.FKeyword << " pages " << c.FCount;
}

std::vector<TRecordedCase> RecordedCases(const std::string& site) {
  std::vector<TRecordedCase> cases;
  for (const TJson* search : ExpectedSearches(site)) {
    // Three cases per search. When max_pages is 1 or 2, two of them repeat the same count.
    for (int count : {1, 2, ExpectedSites()["max_pages"].AsInt()}) {
      cases.push_back({site, (*search)["city"].AsString(), (*search)["keyword"].AsString(), count});
    }
  }
  return cases;
}

void CheckExpectedSearch(const std::string& city, const std::string& keyword,
                         const TSiteCounts& counts) {
  const TCliRun run = RunCliSearch(city, keyword, counts);
  const TExpectedRun expected = ExpectedRun(city, keyword, counts);
  ASSERT_EQ(run.FResult.FStatus, expected.FExitStatus) << run.FResult.FStderr;
  EXPECT_EQ(run.FResult.FStderr, expected.FOutcomeText);
  // Requests are compared per site because sites are fetched side by side. Events must match
  // exactly, order included.
  EXPECT_EQ(RequestsBySite(run.FRequests), RequestsBySite(expected.FRequests));
  EXPECT_EQ(run.FEvents, expected.FEvents);
}

void CheckRecordedCase(const TRecordedCase& c) {
  CheckExpectedSearch(c.FCity, c.FKeyword, {{c.FSite, c.FCount}});
}

void CheckCityNotFoundBetween(const std::string& site, const std::string& entryUrl,
                              const std::string& entryHtml, const std::string& city,
                              const std::string& keyword, const TSiteCounts& counts) {
  TTempDir entry;
  entry.Write("entry.html", entryHtml);
  // Each manifest line holds the URL, status, content type and file name, separated by tabs.
  entry.Write("manifest.tsv", entryUrl + "\t200\ttext/html; charset=utf-8\tentry.html\n");
  std::vector<std::string> dirs = {entry.Path()};
  TExpectedRun expected;
  for (const auto& [name, siteName] : RecordedSites()) {
    // Every other site's folder is added even when that site is not searched. Only site is left to
    // be served from the entry page.
    if (name != site) dirs.push_back(SitesDir() + "/" + name);
    const int count = CountOf(counts, name);
    if (count <= 0) continue;
    if (name == site) {
      // The site under test is expected to ask only for its entry page and to add no cards. The
      // other sites' cards therefore number on without a gap.
      expected.FRequests.push_back(entryUrl);
      expected.FOutcomeText += ExpectedSearch(site, city, keyword)["site_name"].AsString() + ": " +
                               city + " is not in its city list\n";
    } else {
      AppendExpectedRun(ExpectedSearch(name, city, keyword), count, expected);
    }
  }
  expected.FEvents.push_back("progress:close");

  const TCliRun run = RunCliSearch(city, keyword, counts, dirs);
  ASSERT_EQ(run.FResult.FStatus, expected.FExitStatus) << run.FResult.FStderr;
  EXPECT_EQ(run.FResult.FStderr, expected.FOutcomeText);
  EXPECT_EQ(RequestsBySite(run.FRequests), RequestsBySite(expected.FRequests));
  EXPECT_EQ(run.FEvents, expected.FEvents);
}
