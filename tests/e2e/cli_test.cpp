// korvanta-cli's command line and its four output formats, on a small 51job
// site of this test whose values hold what the formats must quote or escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliSearch.h"
#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "sift/UPostedDate.h"
#include "store/UJobsStore.h"
#include "web/UCodePage.h"

using korvanta::GbkFromUtf8;
using korvanta::TGbkLacking;

namespace {

const std::string kHost = "search.51job.com";

std::string SearchUrl(const std::string& encodedKeyword) {
  return "http://" + kHost +
         "/jobsearch/search_result.php?fromJs=1&jobarea=020000%2C00&funtype=0000"
         "&industrytype=00&keyword=" +
         encodedKeyword + "&keywordtype=1&lang=c&stype=2&postchannel=0000&fromType=1";
}

// One card's values as the site shows them (UTF-8).
struct TRow {
  std::string FUrl, FTitle, FCompany, FDate;
};

std::string LongTitle() {
  std::string title;
  for (int i = 0; i < 70; ++i) title += "长";
  return title;
}

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> kRows = {
      {"http://jobs.51job.com/shanghai/101.html", "Java开发工程师", "上海云帆科技有限公司",
       "12-15"},
      // A ">" survives the tag stripping (a "<" would not) and is escaped in the card.
      {"http://jobs.51job.com/x.html?a=1&b=2", "测试 \"主管\", 兼职", "A,B公司>总部\n\t第二行",
       "12\x01"
       "14"},
      {"http://jobs.51job.com/shanghai/103.html", "运维\\工程师", "R&amp;D 中心", "12-13"},
      // Wider than a table's field: 140 columns.
      {"http://jobs.51job.com/shanghai/104.html", LongTitle(), "上海长文科技有限公司", "12-12"},
  };
  return kRows;
}

// A 51job site with 上海 (code 020000) and one result page of Rows().
class TCliSite {
 public:
  TCliSite() {
    const std::string entry = "<table id=\"typeSearchTbl2\"><a href=\"http://" + kHost +
                              "/list/020000%252C00,000000,0000,00,9,99,%2B,2,1.html\">上海</a>"
                              "</table><div class=\"redbott\"></div>";
    std::string page = "<div class=\"resultListDiv\"><table>";
    for (const TRow& row : Rows()) {
      page += "<tr class=\"tr0\"><td class=\"td1\"><a href=\"" + row.FUrl + "\">" + row.FTitle +
              "</a></td><td class=\"td2\">" + row.FCompany + "</td><td class=\"td4\">" + row.FDate +
              "</td></tr>";
    }
    page += "</table></div>";
    // 51job serves GBK.
    FDir.Write("entry.html", GbkFromUtf8(entry, TGbkLacking::kQuestionMark).FBytes);
    FDir.Write("page1.html", GbkFromUtf8(page, TGbkLacking::kQuestionMark).FBytes);
    FDir.Write("manifest.tsv",
               "http://" + kHost +
                   "/jobsearch/advance_search.php?stype=2\t200\ttext/html\tentry.html\n" +
                   SearchUrl("%6A%61%76%61") + "\t200\ttext/html\tpage1.html\n");
    FReplay = std::make_unique<TReplayServer>(std::vector<std::string>{FDir.Path()});
  }

  // Runs korvanta-cli with args through the site, with a jobs store of the
  // site's own.
  TProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, {"http_proxy=" + FReplay->ProxyUrl(), "no_proxy", "NO_PROXY",
                             "XDG_DATA_HOME=" + FData.Path()});
  }

  std::vector<std::string> RequestLog() const { return FReplay->RequestLog(); }

 private:
  TTempDir FDir;
  TTempDir FData;
  std::unique_ptr<TReplayServer> FReplay;
};

std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size()) {
    lines.push_back(text.substr(at, next - at));
  }
  EXPECT_EQ(at, text.size()) << "text does not end with a line end";
  return lines;
}

TEST(CliArgsTest, BadInputExitsWith2AndTheFormMessage) {
  TCliSite site;
  struct TCase {
    std::vector<std::string> FArgs;
    std::string FMessage;
  } cases[] = {
      {{}, "请输入城市名称。"},
      {{"--city", " \t ", "--keyword", "java", "--51job", "1"}, "请输入城市名称。"},
      {{"--city", "上海", "--51job", "1"}, "请输入职位关键字。"},
      {{"--city", "上海", "--keyword", "java"}, "请选择至少一家搜索网站。"},
      {{"--city", "上海", "--keyword", "java", "--51job", "x", "--chinahr", "1"},
       "请输入正确的前程无忧搜索页数。"},
      {{"--city", "上海", "--keyword", "java", "--chinahr", "3 "},
       "请输入正确的中华英才搜索页数。"},
      {{"--city", "上海", "--keyword", "java", "--zhaopin", "0x10"},
       "请输入正确的智联招聘搜索页数。"},
      {{"--city", "上海", "--keyword", "java", "--58", "9999999999"},
       "请输入正确的58同城搜索页数。"},
      {{"--city", "上海", "--keyword", "java", "--ganji", "--51job"},
       "请输入正确的赶集网搜索页数。"},
      {{"--city", "上海", "--keyword", "java", "--51job", "1", "--format", "xml"},
       "unknown format 'xml'"},
      {{"--city", "上海", "--keyword", "java", "--51job"}, "option --51job needs a value"},
      {{"--city", "上海", "--keyword", "java", "--sohu", "1"}, "unknown argument '--sohu'"},
      {{"上海"}, "unknown argument '上海'"},
  };
  for (const TCase& c : cases) {
    const TProcessResult result = site.Run(c.FArgs);
    EXPECT_EQ(result.FStatus, 2) << c.FMessage;
    EXPECT_NE(result.FStderr.find(c.FMessage), std::string::npos) << result.FStderr;
    EXPECT_EQ(result.FStdout, "") << c.FMessage;
  }
  EXPECT_TRUE(site.RequestLog().empty());
}

TEST(CliArgsTest, HelpExplainsTheOptions) {
  const TProcessResult result = RunProcess({KORVANTA_CLI_BIN, "--help"});
  EXPECT_EQ(result.FStatus, 0);
  std::vector<std::string> pieces = {"--city", "--keyword",    "--format",
                                     "events", "--list-sites", "http_proxy"};
  for (const TJobSite& site : Sites()) {
    pieces.push_back("[" + site.FCliOption + " N]");
    pieces.push_back(site.FEnglishName);
  }
  // The help wraps its lines: a name of two words may stand on two.
  std::string flowing;
  for (std::size_t i = 0; i < result.FStdout.size(); ++i) {
    if (result.FStdout[i] != '\n') {
      flowing += result.FStdout[i];
      continue;
    }
    flowing += ' ';
    while (i + 1 < result.FStdout.size() && result.FStdout[i + 1] == ' ') ++i;
  }
  for (const std::string& piece : pieces) {
    EXPECT_NE(flowing.find(piece), std::string::npos) << piece;
  }
}

// Scripts learn the sites from --list-sites: a line per site in search order
// whose option korvanta-cli takes and whose entry page is the one the site's
// recorded folder answers.
TEST(CliArgsTest, ListSitesGivesEachSiteAsRecorded) {
  const TProcessResult result = RunProcess({KORVANTA_CLI_BIN, "--list-sites"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  std::istringstream lines(result.FStdout);
  std::size_t index = 0;
  for (std::string line; std::getline(lines, line); ++index) {
    ASSERT_FALSE(line.empty());
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (line.back() == '\t') fields.emplace_back();
    ASSERT_EQ(fields.size(), 6u) << line;
    ASSERT_LT(index, kSiteCount) << line;
    const TJobSite& site = Sites()[index];
    EXPECT_EQ(fields[0], site.FCliOption);
    EXPECT_EQ(fields[2], site.FSiteName);
    const std::string manifest = ReadFileBytes(SitesDir() + "/" + SiteKey(site) + "/manifest.tsv");
    EXPECT_NE(manifest.find("\n" + fields[4] + "\t"), std::string::npos) << fields[4];
    EXPECT_EQ(SiteOfUrl(fields[4]), SiteKey(site)) << fields[3];
    const TProcessResult search =
        RunProcess({KORVANTA_CLI_BIN, "--city", "上海", "--keyword", "java", fields[0], "0"});
    EXPECT_EQ(search.FStatus, 0) << fields[0] << ": " << search.FStderr;
  }
  EXPECT_EQ(index, kSiteCount);
}

// The tests take their sites from the site table. The sites --list-sites
// gives, the sites the tests search and the sites recorded for them are one
// list: a site of the table without recordings, or recordings of a site the
// table lacks, would leave a site untested.
TEST(CliArgsTest, TestsSearchTheListedSitesAndTheyAreRecorded) {
  const TProcessResult result = RunProcess({KORVANTA_CLI_BIN, "--list-sites"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  std::vector<std::string> listed;
  std::istringstream lines(result.FStdout);
  for (std::string line; std::getline(lines, line);) {
    listed.push_back(line.substr(2, line.find('\t') - 2));  // "--58\t..." -> "58"
  }
  EXPECT_EQ(SiteFolders(), listed);

  std::vector<std::string> searched;  // the sites of the recorded searches, in order
  for (const TJson& search : ExpectedSites()["searches"].Items()) {
    const std::string site = search["site"].AsString();
    if (std::find(searched.begin(), searched.end(), site) == searched.end()) {
      searched.push_back(site);
    }
  }
  EXPECT_EQ(searched, listed);

  std::vector<std::string> folders;  // the recorded sites' folders, the notice pages aside
  for (const auto& entry : std::filesystem::directory_iterator(SitesDir())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name != "notice") folders.push_back(name);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(folders, listed);
}

TEST(CliArgsTest, CountsOfZeroOrLessRunASearchThatReadsNothing) {
  TCliSite site;
  const TProcessResult result = site.Run({"--city", "上海", "--keyword", "java", "--chinahr", "-1",
                                          "--58", "0", "--format", "events"});
  EXPECT_EQ(result.FStatus, 0) << result.FStderr;
  EXPECT_EQ(result.FStdout, "{\"progress\": \"close\"}\n");
  EXPECT_TRUE(site.RequestLog().empty());
}

TEST(CliArgsTest, TextsAreConvertedToGbkWithQuestionMarks) {
  TCliSite site;
  // "한" and "😀" have no GBK form; "开" is BF AA in GBK.
  const TProcessResult result =
      site.Run({"--city", "上海", "--keyword", "开한😀", "--51job", "1", "--format", "events"});
  // The site records no page for this keyword: its 404 leaves 51job unread.
  EXPECT_EQ(result.FStatus, 3) << result.FStderr;
  const std::vector<std::string> log = site.RequestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], SearchUrl("%BF%AA%3F%3F"));
}

TEST(CliFormatTest, EventsHandOverEverythingInOrder) {
  TCliSite site;
  const TProcessResult result =
      site.Run({"--city", "上海", "--keyword", "java", "--51job", "2", "--format", "events"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  EXPECT_EQ(result.FStderr, "");
  const std::vector<std::string> lines = SplitLines(result.FStdout);
  ASSERT_EQ(lines.size(), 3u) << result.FStdout;
  EXPECT_EQ(lines[0], "{\"progress\": \"前程无忧第1页\"}");
  EXPECT_EQ(lines[2], "{\"progress\": \"close\"}");
  // Control characters are escaped, so every event is one line of JSON.
  const TJson results = TJson::Parse(lines[1]);
  ASSERT_EQ(results.Keys(), std::vector<std::string>{"results"});
  const std::string& html = results["results"].AsString();
  EXPECT_NE(lines[1].find("\\u0001"), std::string::npos);
  EXPECT_NE(lines[1].find("A,B公司&gt;总部\\n\\t第二行"), std::string::npos);
  EXPECT_NE(lines[1].find("运维\\\\工程师"), std::string::npos);
  EXPECT_NE(html.find("<span id=\"span1_2\" style=\"display:none\">"
                      "http://jobs.51job.com/x.html?a=1&b=2</span>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<span id=\"span3_2\">职位名称：测试 \"主管\", 兼职 发布日期：12\x01"
                      "14</span>"),
            std::string::npos);
  EXPECT_NE(html.find("公司名称：R&amp;D 中心</span>"), std::string::npos);
  EXPECT_EQ(html.find("ctP_" + std::to_string(Rows().size() + 1)), std::string::npos);
}

// The values as json, csv and table show them: on one line, entities decoded.
std::string Shown(const std::string& cut) {
  const std::map<std::string, std::string> shown = {
      {"A,B公司>总部\n\t第二行", "A,B公司>总部 第二行"}, {"R&amp;D 中心", "R&D 中心"}};
  const auto found = shown.find(cut);
  return found == shown.end() ? cut : found->second;
}

// The posting date a row's date stands for in a search today.
std::string Posted(const TRow& row) {
  return PostedDate(std::string(row.FDate.c_str()), LocalTimeNow().substr(0, 10));
}

TEST(CliFormatTest, JsonHoldsTheValuesNormalised) {
  TCliSite site;
  const TProcessResult result =
      site.Run({"--city", "上海", "--keyword", "java", "--51job", "1", "--format", "json"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  EXPECT_EQ(result.FStderr, "前程无忧第1页\n");
  const TJson cards = TJson::Parse(result.FStdout);
  ASSERT_EQ(cards.Items().size(), Rows().size());
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const TJson& card = cards.Items()[i];
    EXPECT_EQ(card.Keys(), (std::vector<std::string>{"no", "site", "title", "company", "date",
                                                     "posted", "url", "new", "first_seen",
                                                     "same_as", "status", "status_changed"}));
    EXPECT_EQ(card["no"].AsInt(), static_cast<int>(i + 1));
    EXPECT_EQ(card["site"].AsString(), "前程无忧");
    EXPECT_EQ(card["title"].AsString(), Shown(Rows()[i].FTitle));
    EXPECT_EQ(card["company"].AsString(), Shown(Rows()[i].FCompany));
    EXPECT_EQ(card["date"].AsString(), Rows()[i].FDate);
    if (Posted(Rows()[i]).empty()) {
      EXPECT_TRUE(card["posted"].IsNull()) << i;
    } else {
      EXPECT_EQ(card["posted"].AsString(), Posted(Rows()[i]));
    }
    EXPECT_EQ(card["url"].AsString(), Rows()[i].FUrl);
    EXPECT_TRUE(card["new"].AsBool());
    EXPECT_EQ(card["first_seen"].AsString().size(), 10u);
    EXPECT_TRUE(card["same_as"].IsNull());
    EXPECT_TRUE(card["status"].IsNull());
  }
}

// Reads RFC 4180 text: records end with CRLF, quoted fields may hold commas,
// line ends and doubled quotes.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& field = records.back().back();
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.emplace_back(1);
      ++i;
    } else {
      EXPECT_TRUE(c != '"' && c != '\r' && c != '\n') << "unquoted special byte at " << i;
      field += c;
    }
  }
  EXPECT_FALSE(quoted);
  EXPECT_EQ(records.back(), std::vector<std::string>(1)) << "text does not end with CRLF";
  records.pop_back();
  return records;
}

// Returns text without the control bytes csv never writes (all below 0x20
// but tab, CR and LF).
std::string WithoutControlBytes(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) {
                              return static_cast<unsigned char>(c) < 0x20 && c != '\t' &&
                                     c != '\r' && c != '\n';
                            }),
             text.end());
  return text;
}

TEST(CliFormatTest, CsvQuotesAsRfc4180Says) {
  TCliSite site;
  const TProcessResult result =
      site.Run({"--city", "上海", "--keyword", "java", "--51job", "1", "--format", "csv"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  const auto records = ReadCsv(result.FStdout);
  ASSERT_EQ(records.size(), Rows().size() + 1);
  EXPECT_EQ(records[0],
            (std::vector<std::string>{"no", "site", "title", "company", "date", "posted", "url",
                                      "new", "first_seen", "same_as", "status", "status_changed"}));
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const TRow& row = Rows()[i];
    ASSERT_EQ(records[i + 1].size(), 12u);
    EXPECT_EQ(records[i + 1], (std::vector<std::string>{
                                  std::to_string(i + 1), "前程无忧", Shown(row.FTitle),
                                  Shown(row.FCompany), WithoutControlBytes(row.FDate), Posted(row),
                                  row.FUrl, "true", records[i + 1][8], "", "", ""}));
    EXPECT_EQ(records[i + 1][8].size(), 10u);
  }
}

// Terminal columns of text made of ASCII, "…" and CJK ideographs or
// punctuation.
std::size_t Columns(const std::string& utf8) {
  std::size_t columns = 0;
  for (std::size_t at = utf8.find("…"); at != std::string::npos; at = utf8.find("…", at + 1)) {
    columns -= 1;  // narrow, though three bytes long
  }
  for (unsigned char c : utf8) {
    if (c < 0x80) columns += 1;
    if (c >= 0xE0) columns += 2;  // every other three-byte character used here is wide
  }
  return columns;
}

TEST(CliFormatTest, TableAlignsCardsOnePerLine) {
  TCliSite site;
  const TProcessResult result = site.Run({"--city", "上海", "--keyword", "java", "--51job", "1"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  EXPECT_EQ(result.FStderr, "正在连接前程无忧…\n前程无忧第1页\n");
  const std::vector<std::string> lines = SplitLines(result.FStdout);
  ASSERT_EQ(lines.size(), Rows().size() + 1) << result.FStdout;
  // Every line's URL (or header) starts in the same terminal column.
  std::vector<std::size_t> urlColumns;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& url = Rows()[i - 1].FUrl;
    const std::size_t at = lines[i].rfind(url);
    ASSERT_NE(at, std::string::npos) << lines[i];
    EXPECT_EQ(at + url.size(), lines[i].size());
    urlColumns.push_back(Columns(lines[i].substr(0, at)));
  }
  urlColumns.push_back(Columns(lines[0].substr(0, lines[0].rfind("URL"))));
  for (std::size_t column : urlColumns) EXPECT_EQ(column, urlColumns.front()) << result.FStdout;
  // A value with line breaks stays on its card's line.
  EXPECT_NE(lines[2].find("A,B公司>总部 第二行"), std::string::npos) << lines[2];
  // A new card has "*" after its number.
  EXPECT_EQ(lines[1].find("1*  前程无忧  Java开发工程师"), 0u) << lines[1];
  // A title past 60 columns ends at 59 with "…"; json and csv above keep it whole.
  std::string cut;
  for (int i = 0; i < 29; ++i) cut += "长";
  EXPECT_NE(lines[4].find("  " + cut + "…  上海长文科技有限公司"), std::string::npos) << lines[4];
}

TEST(CliFormatTest, SearchWithoutResultsExitsWith0) {
  TCliSite site;
  for (const char* format : {"table", "json", "csv", "events"}) {
    const TProcessResult result =
        site.Run({"--city", "拉萨", "--keyword", "java", "--51job", "3", "--format", format});
    EXPECT_EQ(result.FStatus, 0) << format;
    const std::string expected =
        std::string(format) == "json" ? "[]\n"
        : std::string(format) == "csv"
            ? "no,site,title,company,date,posted,url,new,first_seen,same_as,status,"
              "status_changed\r\n"
        : std::string(format) == "events" ? "{\"progress\": \"close\"}\n"
                                          : "";
    EXPECT_EQ(result.FStdout, expected) << format;
  }
}

}  // namespace
