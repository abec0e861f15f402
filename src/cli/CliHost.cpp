#include "CliHost.h"

TCliHost::TCliHost(const TSearchRequest& request, TCliOutput& output)
    : FRequest(request), FOutput(output) {}

TSearchRequest TCliHost::ReadParams() {
  return FRequest;
}

void TCliHost::ShowProgress(const std::string& message) {
  FOutput.Progress(message);
}

void TCliHost::ShowResults(const std::string& batch, const std::vector<TCard>& cards) {
  FOutput.Results(batch, cards);
}

void TCliHost::SiteStarting(const std::string& site) {
  FOutput.SiteStarting(site);
}

void TCliHost::ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) {
  FOutcomes = outcomes;
}
