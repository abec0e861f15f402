// TCliHost: the search host of korvanta-cli. The search runs on the main
// thread, so each hand-over goes straight to the output format.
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

 private:
  TSearchRequest FRequest;
  TCliOutput& FOutput;
};
