// The result pages the benchmarks read (written by scale_pages.py: one
// recorded page per site, as served and with its rows repeated 10x and 100x)
// and what a search needs around such a page to turn it into cards: a
// fetcher that answers from memory and a host that discards what it is shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "search/UJobSearch.h"
#include "search/USearchHost.h"
#include "web/UWebSpider.h"

struct TBenchPage {
  std::string FSite;   // folder name: 51job, chinahr, zhaopin, 58, ganji
  int FScale = 1;      // 1, 10 or 100 times the recorded rows
  int FRows = 0;       // rows the page holds
  std::string FBytes;  // the page as the site serves it (GBK for 51job, else UTF-8)
};

// Returns every page listed in the pages folder's pages.tsv, read once. The
// folder is $KORVANTA_BENCH_PAGES, else the one the build wrote.
// Throws std::runtime_error when the list or a page cannot be read.
const std::vector<TBenchPage>& BenchPages();

// Returns the page of site at scale. REQUIRES: BenchPages() lists it.
const TBenchPage& FindBenchPage(const std::string& site, int scale);

// Answers the fetches of one search in the order they come, from memory,
// whatever the address; a fetch beyond the last answer fails (empty text).
class TOrderedSpider : public TwebSpider {
 public:
  explicit TOrderedSpider(std::vector<const std::string*> answers);

  std::string GetPage(const std::string& address, bool includeHeaders) override;

 private:
  std::vector<const std::string*> FAnswers;
  std::size_t FNext = 0;
};

// A host that hands out one request and only counts the cards it is shown.
class TDiscardHost : public TSearchHost {
 public:
  explicit TDiscardHost(TSearchRequest request) : FRequest(std::move(request)) {}

  TSearchRequest ReadParams() override { return FRequest; }
  void ShowProgress(const std::string&) override {}
  void ShowResults(const std::vector<TCard>& cards) override { FCards += cards.size(); }

  std::size_t FCards = 0;

 private:
  TSearchRequest FRequest;
};

// A one-page search of page's site for 北京 / java whose lookup pages are a
// few bytes each, so that running it costs the page loop's work on page and
// little else.
class TPageSearch {
 public:
  explicit TPageSearch(const TBenchPage& page);

  // Returns the request of this search: count 1 for the page's site.
  const TSearchRequest& Request() const { return FRequest; }

  // Runs the search through TJobSearch::Execute with host, which hands
  // out Request() or a copy of it (with another first card number, say).
  void Run(TSearchHost& host) const;

 private:
  TSearchRequest FRequest;
  std::vector<std::string> FLookupPages;  // fetched before the result page
  const std::string* FPage;
};
