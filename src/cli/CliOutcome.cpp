#include "CliOutcome.h"

#include "web/UCodePage.h"

using korvanta::GbkToUtf8;

namespace {

std::string PageName(const TPageFailure& failure) {
  switch (failure.FPage) {
    case TSitePage::CityList:
      return "the city list";
    case TSitePage::CityPage:
      return "the city page";
    case TSitePage::Probe:
      return "the probe of result page 1";
    case TSitePage::ResultPage:
      break;
  }
  return "result page " + std::to_string(failure.FPageNo);
}

std::string KindText(const TFetchOutcome& fetch) {
  const std::string seconds = std::to_string(fetch.FLimitSeconds) + " s";
  switch (fetch.FKind) {
    case TFetchKind::HostNotResolved:
      return "host not resolved";
    case TFetchKind::ConnectionRefused:
      return "connection refused";
    case TFetchKind::NoAnswer:
      return fetch.FConnected ? "no answer within " + seconds : "no connection within " + seconds;
    case TFetchKind::ConnectionBroken:
      return "connection broken before the page was whole";
    case TFetchKind::BodyTooLarge:
      return "page over the size cap";
    case TFetchKind::AddressRefused:
      return "address refused (only http and https are opened)";
    case TFetchKind::NotUtf8:
      return "not UTF-8 text";
    case TFetchKind::Stopped:
      return "stopped";
    case TFetchKind::Failed:
    case TFetchKind::Ok:
      break;
  }
  return "fetch failed";
}

// "the city list http://... answered HTTP 503", "result page 3 http://...:
// no answer within 30 s (libcurl's message)", "result page 2 http://...: over
// the limit of 2000 cards".
std::string FailureText(const TPageFailure& failure) {
  const TFetchOutcome& fetch = failure.FFetch;
  std::string text = PageName(failure) + " " + GbkToUtf8(fetch.FAddress);
  if (failure.FCardLimit > 0) {
    text += ": over the limit of " + std::to_string(failure.FCardLimit) + " cards";
  } else if (fetch.Failed()) {
    text += ": " + KindText(fetch);
    if (!fetch.FMessage.empty()) text += " (" + fetch.FMessage + ")";
  } else if (fetch.ErrorStatus()) {
    text += " answered HTTP " + std::to_string(fetch.FHttpStatus);
  } else {
    text += ": page not recognised";
  }
  return text;
}

}  // namespace

std::string OutcomeLine(const TSiteOutcome& outcome, const std::string& city) {
  const std::string site = GbkToUtf8(outcome.FSite) + ": ";
  switch (outcome.FState) {
    case TSiteState::Read:
      return std::string();
    case TSiteState::CityNotListed:
      return site + GbkToUtf8(city) + " is not in its city list";
    case TSiteState::NotRead:
      return site + "could not be read: " + FailureText(outcome.FFailure);
    case TSiteState::CardLimit:
      return site + "stopped part way through page " + std::to_string(outcome.FFailure.FPageNo) +
             ": " + FailureText(outcome.FFailure);
    case TSiteState::StoppedEarly:
      break;
  }
  const int pagesBefore = outcome.FFailure.FPageNo - 1;
  return site +
         (pagesBefore > 0 ? "stopped after page " + std::to_string(pagesBefore)
                          : std::string("stopped part way through page 1")) +
         ": " + FailureText(outcome.FFailure);
}

int OutcomeExitStatus(const std::vector<TSiteOutcome>& outcomes) {
  for (const TSiteOutcome& outcome : outcomes) {
    if (outcome.Failed()) return 3;
  }
  return 0;
}
