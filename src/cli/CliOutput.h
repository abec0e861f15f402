// The four output formats of korvanta-cli. Each receives the worker's
// hand-overs in order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "search/USearchHost.h"
#include "store/URememberedSearch.h"

// How the jobs store found the cards, and their jobs' statuses, by card
// number; none when it could not tell (the cards are then shown unmarked).
using TCliMarks = std::optional<std::map<std::int32_t, TCardMark>>;

class TCliOutput {
 public:
  virtual ~TCliOutput() = default;

  // Receives a status text; the last one of a search is kSearchEnded.
  virtual void Progress(const std::string& text) = 0;

  // Receives one page batch, as HTML and as the values of its cards, with
  // each card's same_as (the number of an earlier card of another site with
  // the same job, or 0).
  virtual void Results(const std::string& batch, const std::vector<TCard>& cards,
                       const std::vector<std::int32_t>& sameAs) = 0;

  // Receives the name of a site whose city list is fetched next.
  virtual void SiteStarting(const std::string& /*site*/) {}

  // Writes what is left once the search has ended, with the cards' marks and
  // the block words kept in the store, and returns the numbers of the
  // cards it wrote.
  virtual std::vector<std::int32_t> Finish(const TCliMarks& marks,
                                           const std::vector<std::string>& keptBlockWords) = 0;
};

// Returns the output of args' format and card filters (--new-only,
// --unique, --exclude, --sort; see Sift), writing results to out and, for the
// formats other than events, the status texts to progress.
std::unique_ptr<TCliOutput> MakeCliOutput(const TCliArgs& args, std::ostream& out,
                                          std::ostream& progress);
