// The sites Korvanta searches, in search order, with every fact about a site:
// the worker runs them from here, and the quick view, the search page, the
// form check, korvanta-cli (options, help, --list-sites) and the window's help
// list them from here, and scripts and the build read them through
// korvanta-cli --list-sites and cmake/Sites.cmake. Adding a site is one entry
// in Sites() (kSiteCount counts them) plus its run (a function of
// USiteRuns.h) and its recorded pages for the tests; a request holds its page
// count at the site's place in Sites().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TSiteRun;
class TwebSpider;

// How a site's pages are read: decoded from GBK or from UTF-8.
enum class TFetchMode { Gbk, Utf8 };

struct TJobSite {
  std::string FId;              // ASCII: the search page's "chk" and "txt" inputs end in it
  std::string FSiteName;        // written into cards and status texts
  std::string FCliOption;       // korvanta-cli's option for the page count
  TFetchMode FFetchMode;        // how its job pages are fetched for the quick view
  std::string FDetailMarker;    // the class attribute of a job page's description div
  void (*FRun)(TSiteRun& run);  // its site run (USiteRuns.h)
  std::string FEnglishName;     // ASCII: how help texts name the site ("ChinaHR")
  std::string FDomain;          // every host of the site is this or ends in "." and this
  std::string FEntryUrl;        // the page its run reads first: the list of its cities
  // The host its run builds result-page addresses on; empty when they come
  // from links on the site's own pages.
  std::string FSearchHost;
};

constexpr std::size_t kSiteCount = 5;

// Returns the sites in search order: 51job, ChinaHR, Zhaopin, 58, Ganji.
const std::array<TJobSite, kSiteCount>& Sites();

// Returns the first site whose name equals siteName byte for byte, or nullptr.
const TJobSite* FindSite(const std::string& siteName);

// Returns the place of site in Sites(), where a request holds its page count.
// REQUIRES: site is one of Sites().
std::size_t SiteNo(const TJobSite& site);

// Returns the place in Sites() of the site whose SiteKey is key ("58").
// Throws std::invalid_argument when no site has that key.
std::size_t SiteNo(const std::string& key);

// Returns the site's short name, its korvanta-cli option without the dashes
// ("chinahr"); the recorded pages of the site are kept in a folder of that name.
std::string SiteKey(const TJobSite& site);

// Fetches url of site with spider and returns the page's text, decoded as
// site.FFetchMode says. The address goes out with ASCII as it stands and any
// other character as its GBK bytes ("?" where GBK lacks it), as the sites
// have always been asked.
std::string FetchSitePage(const TJobSite& site, TwebSpider& spider, const std::string& url);

// Returns the English names of all sites joined as "A, B, C" (lastSeparator
// ", ") or "A, B and C" (lastSeparator " and "), for help texts.
std::string EnglishSiteList(const std::string& lastSeparator);
