#include "web/UFetchOutcome.h"

#include <curl/curl.h>

namespace {

TFetchKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return TFetchKind::Ok;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TFetchKind::HostNotResolved;
    case CURLE_COULDNT_CONNECT:
      return TFetchKind::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return TFetchKind::NoAnswer;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return TFetchKind::ConnectionBroken;
    case CURLE_FILESIZE_EXCEEDED:
      return TFetchKind::BodyTooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return TFetchKind::Stopped;
    default:
      return TFetchKind::Failed;
  }
}

}  // namespace

TFetchOutcome CurlFetchOutcome(const std::string& address, const TCurlEnd& end,
                               const TFetchLimits& limits) {
  const CURLcode code = static_cast<CURLcode>(end.FCode);
  TFetchOutcome outcome;
  outcome.FAddress = address;
  outcome.FHttpStatus = end.FHttpStatus;
  // The write callback stops an over-large body itself, which libcurl
  // reports as a write error; a refused redirect shares its code with an
  // answer that is no HTTP.
  outcome.FKind = end.FOverLimit         ? TFetchKind::BodyTooLarge
                  : end.FRedirectRefused ? TFetchKind::AddressRefused
                                         : KindOf(code);
  if (outcome.FKind == TFetchKind::Ok) return outcome;
  outcome.FMessage = end.FMessage.empty() ? curl_easy_strerror(code) : end.FMessage;
  outcome.FConnected = end.FRequestSent;
  if (outcome.FKind == TFetchKind::NoAnswer) {
    // libcurl counts the whole fetch's limit from a moment a little before
    // the transfer's own clock starts, so a fetch it ended on that limit
    // may report a shade less than the limit; limits are whole seconds
    // apart, so half a second of slack cannot take one limit for another.
    constexpr long long kClockSlackMicroseconds = 500000;
    const bool wholeFetchLimit =
        limits.FTotalSeconds > 0 &&
        end.FMicroseconds >= limits.FTotalSeconds * 1000000LL - kClockSlackMicroseconds;
    outcome.FLimitSeconds = wholeFetchLimit    ? limits.FTotalSeconds
                            : end.FRequestSent ? limits.FLowSpeedSeconds
                                               : limits.FConnectTimeoutSeconds;
  }
  return outcome;
}
