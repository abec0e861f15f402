/*
 * Holds the single table of job sites, built once on first use, and the lookups over it: by name,
 * by place in the table, and by the key made from the command-line option. Sites() returns the
 * same static array on each call, so SiteNo can find a site's place by pointer difference.
 * FetchSitePage turns the address into GBK bytes and picks the fetcher's decoding by the site's
 * fetch mode.
 */
#include "search/USites.h"

#include <stdexcept>

#include "search/USiteRuns.h"
#include "web/UCodePage.h"
#include "web/UWebSpider.h"

namespace {

std::string Http(const std::string& host, const char* path) {
  // Joins host and path directly, so path carries its own leading slash.
  return "http://" + host + path;
}

}  // namespace

const std::array<TJobSite, kSiteCount>& Sites() {
  // The hosts the runs talk to. Host names carry no scheme and no slash.
  static const std::string k51jobSearch = "search.51job.com";
  static const std::string kChinahr = "www.chinahr.com";
  static const std::string kZhaopinMain = "www.zhaopin.com";
  static const std::string kZhaopinSearch = "sou.zhaopin.com";
  static const std::string k58Main = "www.58.com";
  static const std::string kGanjiMain = "www.ganji.com";

  static const std::array<TJobSite, kSiteCount> kSites = {{
      {"51job", u8"前程无忧", "--51job", TFetchMode::Gbk, "class=\"s_txt_jobs\"", &Run51job,
       "51job", "51job.com", Http(k51jobSearch, "/jobsearch/advance_search.php?stype=2"),
       k51jobSearch},
      {"Chinahr", u8"中华英才", "--chinahr", TFetchMode::Utf8, "class=\"nowjobbox-left\"",
       &RunChinahr, "ChinaHR", "chinahr.com", Http(kChinahr, "/"), kChinahr},
      {"Zhaopin", u8"智联招聘", "--zhaopin", TFetchMode::Utf8, "class=\"terminalpage-left\"",
       &RunZhaopin, "Zhaopin", "zhaopin.com", Http(kZhaopinMain, "/citymap.html"), kZhaopinSearch},
      {"58", u8"58同城", "--58", TFetchMode::Utf8, "class=\"posCont\"", &Run58, "58", "58.com",
       Http(k58Main, "/changecity.aspx"), ""},
      {"Ganji", u8"赶集网", "--ganji", TFetchMode::Utf8, "class=\"d-c-left\"", &RunGanji, "Ganji",
       "ganji.com", Http(kGanjiMain, "/index.htm"), ""},
  }};
  return kSites;
}

const TJobSite* FindSite(const std::string& siteName) {
  for (const TJobSite& site : Sites()) {
    if (site.FSiteName == siteName) return &site;
  }
  return nullptr;
}

std::size_t SiteNo(const TJobSite& site) {
  // Pointer difference works only because Sites() always hands back the one static array; a copy
  // of a TJobSite has no place in it.
  return static_cast<std::size_t>(&site - Sites().data());
}

std::size_t SiteNo(const std::string& key) {
  for (const TJobSite& site : Sites()) {
    if (SiteKey(site) == key) return SiteNo(site);
  }
  throw std::invalid_argument("no site has the key " + key);
}

std::string SiteKey(const TJobSite& site) {
  // Drops the leading dashes: "--chinahr" gives "chinahr".
  return site.FCliOption.substr(site.FCliOption.find_first_not_of('-'));
}

std::string EnglishSiteList(const std::string& lastSeparator) {
  std::string list;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    // With five sites, the separator before the fifth name is lastSeparator, and each earlier one
    // is ", ".
    if (i > 0) list += i + 1 == kSiteCount ? lastSeparator : ", ";
    list += Sites()[i].FEnglishName;
  }
  return list;
}

std::string FetchSitePage(const TJobSite& site, TwebSpider& spider, const std::string& url) {
  const std::string address =
      korvanta::GbkFromUtf8(url, korvanta::TGbkLacking::kQuestionMark).FBytes;
  return site.FFetchMode == TFetchMode::Utf8 ? spider.GetPageUtf8(address)
                                             : spider.GetPageGbk(address);
}
