// What a search worker needs of the front end that runs it. One search makes
// all its calls from one thread, the one that read the request, however many
// threads read its sites. The calls run on the host's own thread while the
// worker waits; an exception thrown by one of them is carried back and thrown
// again in the worker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "search/USiteOutcome.h"
#include "search/USites.h"
#include "values/UCard.h"

// The status text that ends a search: the last one of every search that runs
// to its end. A front end empties its status line on it.
inline const std::string kSearchEnded = "close";

// The search request, as the search form stored it (not trimmed).
struct TSearchRequest {
  std::string FCity;
  std::string FKeyword;
  std::int32_t FCardNo = 0;
  // The result pages to read of each site, in the order of Sites(); a count
  // of 0 or less leaves the site out.
  std::array<std::int32_t, kSiteCount> FPages{};
};

class TSearchHost {
 public:
  virtual ~TSearchHost() = default;

  // Returns a copy of the search request.
  virtual TSearchRequest ReadParams() = 0;

  // Shows a status text; kSearchEnded ends the search and empties the status line.
  virtual void ShowProgress(const std::string& message) = 0;

  // Appends one page batch: the cards of one result page, numbered across
  // the search, possibly none. A front end that shows them as the search
  // page's HTML writes them with CardsHtml (pages/UCardHtml.h).
  virtual void ShowResults(const std::vector<TCard>& cards) = 0;

  // The two calls below are no hand-overs: they tell a front end how the
  // sites fared, and one that ignores them sees the search as before.

  // Tells that the run of site starts: its city list is fetched next.
  virtual void SiteStarting(const std::string& /*site*/) {}

  // Gives the outcome of every site run, in search order, after kSearchEnded.
  virtual void ShowOutcomes(const std::vector<TSiteOutcome>& /*outcomes*/) {}

  // Tells why a search started by TJobSearch::Start ended early (plain
  // words for the user), after the last hand-over it made.
  virtual void ShowFailure(const std::string& /*reason*/) {}
};
