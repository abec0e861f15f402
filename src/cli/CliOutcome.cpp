#include "CliOutcome.h"

#include "search/UOutcomeTexts.h"

namespace {

// "the city list http://... answered HTTP 503", "result page 3 http://...:
// no answer within 30 s (libcurl's message)", "result page 2 http://...: over
// the limit of 2000 cards".
std::string FailureText(const TPageFailure& failure) {
  std::string text = FilledIn(CauseWords(CauseOf(failure)).FEnglish, FailureValues(failure));
  const TFetchOutcome& fetch = failure.FFetch;
  if (failure.FCardLimit == 0 && fetch.Failed() && !fetch.FMessage.empty()) {
    text += " (" + fetch.FMessage + ")";
  }
  return text;
}

}  // namespace

std::string OutcomeLine(const TSiteOutcome& outcome, const std::string& city) {
  const TPageFailure& failure = outcome.FFailure;
  // A run that gave cards and failed on its first page stopped part way
  // through it, as one that went past the card limit did.
  const bool firstPage = outcome.FState == TSiteState::StoppedEarly && failure.FPageNo <= 1;
  const TSiteState told = firstPage ? TSiteState::CardLimit : outcome.FState;
  return FilledIn(StateWords(told).FEnglish,
                  {{"site", outcome.FSite},
                   {"city", city},
                   {"page_no", std::to_string(failure.FPageNo)},
                   {"pages_before", std::to_string(failure.FPageNo - 1)},
                   {"failure", outcome.Failed() ? FailureText(failure) : std::string()}});
}

int OutcomeExitStatus(const std::vector<TSiteOutcome>& outcomes) {
  for (const TSiteOutcome& outcome : outcomes) {
    if (outcome.Failed()) return 3;
  }
  return 0;
}
