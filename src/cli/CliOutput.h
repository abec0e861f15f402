// The four output formats of korvanta-cli. Each receives the worker's
// hand-overs in order (GBK) and writes UTF-8.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "search/USearchHost.h"

class TCliOutput {
 public:
  virtual ~TCliOutput() = default;

  // Receives a status text; the last one of a search is "close".
  virtual void Progress(const std::string& text) = 0;

  // Receives one page batch, as HTML and as the values of its cards.
  virtual void Results(const std::string& batch, const std::vector<TCard>& cards) = 0;

  // Receives the name of a site whose city list is fetched next.
  virtual void SiteStarting(const std::string& /*site*/) {}

  // Writes what is left once the search has ended.
  virtual void Finish() = 0;
};

// Returns the output of format, writing results to out and, for the formats
// other than events, the status texts to progress.
std::unique_ptr<TCliOutput> MakeCliOutput(TCliFormat format, std::ostream& out,
                                          std::ostream& progress);
