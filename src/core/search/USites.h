// The sites Korvanta searches, in search order, with every fact about a site
// that more than one module needs: the worker runs them from here, and the
// quick view, the search page, the form check, korvanta-cli and the window
// list them from here. Adding a site is one entry in Sites() plus its run (a
// function of USiteRuns.h) and its page count in TSearchRequest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "search/USearchHost.h"

class TSiteRun;

// How a site's pages are fetched: as served (GBK) or converted from UTF-8.
enum class TFetchMode { Raw, Utf8 };

struct TJobSite {
  std::string FId;            // ASCII: the search page's "chk" and "txt" inputs end in it
  std::string FSiteName;      // GBK: written into cards and status texts
  std::string FCliOption;     // korvanta-cli's option for the page count
  TFetchMode FFetchMode;      // how its job pages are fetched for the quick view
  std::string FDetailMarker;  // the class attribute of a job page's description div
  std::int32_t TSearchRequest::*FPages;  // where a request holds its page count
  void (*FRun)(TSiteRun& run);           // its site run (USiteRuns.h)
};

constexpr std::size_t kSiteCount = 5;

// Returns the sites in search order: 51job, ChinaHR, Zhaopin, 58, Ganji.
const std::array<TJobSite, kSiteCount>& Sites();

// Returns the first site whose name equals siteName byte for byte, or nullptr.
const TJobSite* FindSite(const std::string& siteName);
