/*
 * Loads the benchmark pages once from a tab-separated list, and builds for each page a one-page
 * search whose fetches are answered from memory in a fixed order. LoadPages reads pages.tsv and
 * checks each page's byte count against the count listed for it. BenchPages keeps the result in a
 * function-local static, so the first call does all the reading and any std::runtime_error
 * surfaces there. TPageSearch holds the request, the site's short lookup pages and a pointer into
 * that static page text. Run queues the lookup pages and then the result page for a
 * TOrderedSpider, so the search meets them in that order.
 */
#include "BenchPages.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "web/UCodePage.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  // Opened in binary mode, so the text is the file's exact bytes, which the size check in
  // LoadPages relies on.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<TBenchPage> LoadPages() {
  const char* fromEnvironment = std::getenv("KORVANTA_BENCH_PAGES");
  const std::string folder = fromEnvironment ? fromEnvironment : KORVANTA_BENCH_PAGES_DIR;
  std::istringstream list(ReadFile(folder + "/pages.tsv"));
  std::vector<TBenchPage> pages;
  std::string line;
  while (std::getline(list, line)) {
    // Blank lines and lines that start with '#' are skipped.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TBenchPage page;
    std::size_t bytes = 0;
    std::string file;
    // Fields are split on whitespace in the order site, scale, rows, byte count, file name; a
    // missing or non-numeric field throws.
    if (!(fields >> page.FSite >> page.FScale >> page.FRows >> bytes >> file)) {
      throw std::runtime_error("bad line in pages.tsv: " + line);
    }
    page.FBytes = ReadFile(folder + "/" + file);
    // A page rewritten since the list was made fails here rather than giving different figures.
    if (page.FBytes.size() != bytes) throw std::runtime_error(file + " has changed size");
    pages.push_back(std::move(page));
  }
  return pages;
}

// The lookup pages of each site for 北京, cut down to the markers the site
// run reads: each leads to the city in a few bytes. 51job serves GBK, the
// others UTF-8. Ganji's last one is the layout probe (layout A).
std::vector<std::string> LookupPages(const std::string& site) {
  if (site == "51job") {
    // The UTF-8 markup is converted to GBK, with a question mark for any character GBK lacks, to
    // match the encoding the 51job result page uses.
    return {korvanta::GbkFromUtf8(
                u8"<table id=\"typeSearchTbl2\"><tr><td><a href=\"http://search.51job.com/list/"
                u8"010000%252C00,000000,0000,00,9,99,%2B,2,1.html\">北京</a></td></tr></table>"
                u8"<div class=\"redbott\">",
                korvanta::TGbkLacking::kQuestionMark)
                .FBytes};
  }
  if (site == "chinahr") {
    return {
        u8"<div class=\"fl\"><a href=\"javascript:void(0);\" "
        u8"onclick=\"return selectCity('398')\">北京</a></div>"};
  }
  if (site == "zhaopin") {
    return {
        u8"<div class=\"tab-content\"><a href=\"http://www.zhaopin.com/beijing/\">北京</a></div>",
        u8"<input type=\"hidden\" id=\"JobLocation\" name=\"jl\" value=\"530\" />"};
  }
  if (site == "58") {
    return {
        u8"<dl id=\"clist\"><dd><a href=\"http://bj.58.com/\">北京</a></dd></dl>"
        u8"<div class=\"footer\">"};
  }
  if (site == "ganji") {
    return {
        u8"<div class=\"all-city\"><a href=\"http://bj.ganji.com/\">北京</a></div>"
        u8"<div class=\"link clear\">",
        u8"<dl class=\"list-sty1-bg clearfix\">"};
  }
  throw std::runtime_error("no lookup pages for site " + site);
}

// Returns the request of a one-page search of site for 北京 / java.
TSearchRequest OnePageRequest(const std::string& site) {
  TSearchRequest request;
  request.FCity = u8"北京";
  request.FKeyword = "java";
  for (const TJobSite& each : Sites()) {
    // Only the matching site gets a page count of 1; for a key no site has, no count is set.
    if (SiteKey(each) == site) request.FPages[SiteNo(each)] = 1;
  }
  return request;
}

}  // namespace

const std::vector<TBenchPage>& BenchPages() {
  // If LoadPages throws, the static stays uninitialised and the next call tries again; main calls
  // this first so a failure stops the program before anything is registered.
  static const std::vector<TBenchPage> kPages = LoadPages();
  return kPages;
}

const TBenchPage& FindBenchPage(const std::string& site, int scale) {
  for (const TBenchPage& page : BenchPages()) {
    if (page.FSite == site && page.FScale == scale) return page;
  }
  throw std::runtime_error("no page for " + site + " x" + std::to_string(scale));
}

// The pointers are not owned: the strings must outlive the spider.
TOrderedSpider::TOrderedSpider(std::vector<const std::string*> answers)
    : FAnswers(std::move(answers)) {}

std::string TOrderedSpider::GetPage(const std::string&, bool) {
  // FNext advances only while answers remain, so every fetch after the last answer returns an
  // empty string.
  return FNext < FAnswers.size() ? *FAnswers[FNext++] : std::string();
}

TPageSearch::TPageSearch(const TBenchPage& page)
    : FRequest(OnePageRequest(page.FSite)),
      FLookupPages(LookupPages(page.FSite)),
      FPage(&page.FBytes) {}

void TPageSearch::Run(TSearchHost& host) const {
  std::vector<const std::string*> answers;
  // The pointers refer to this object's FLookupPages and to the static page text; the factory
  // captures answers by reference, so spiders are only valid to make while Execute runs, and each
  // one starts again at the first answer.
  for (const std::string& lookup : FLookupPages) answers.push_back(&lookup);
  answers.push_back(FPage);
  TJobSearch worker(host, [&answers] { return std::make_unique<TOrderedSpider>(answers); });
  worker.Execute();
}
