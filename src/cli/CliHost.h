// TCliHost: the search host of korvanta-cli. The search runs on the main
// thread, so each hand-over goes straight to the output format; the site
// outcomes are kept for main.
#pragma once

#include <string>
#include <vector>

#include "CliOutput.h"
#include "search/USearchHost.h"

class TCliHost : public TSearchHost {
 public:
  TCliHost(const TSearchRequest& request, TCliOutput& output);

  TSearchRequest ReadParams() override;
  void ShowProgress(const std::string& message) override;
  void ShowResults(const std::string& batch, const std::vector<TCard>& cards) override;
  void SiteStarting(const std::string& site) override;
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override;

  // Returns the outcomes of the search, once it has ended.
  const std::vector<TSiteOutcome>& Outcomes() const { return FOutcomes; }

 private:
  TSearchRequest FRequest;
  TCliOutput& FOutput;
  std::vector<TSiteOutcome> FOutcomes;
};
