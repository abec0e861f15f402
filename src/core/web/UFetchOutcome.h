// TFetchOutcome: what happened to one page fetch, beside the text the fetcher
// returns. A fetch whose answer came whole is Ok whatever its HTTP status;
// judging the status is left to whoever reads the page.
#pragma once

#include <string>

#include "web/UFetchLimits.h"

enum class TFetchKind {
  Ok,                 // an answer came whole (any HTTP status)
  HostNotResolved,    // the host (or the proxy) has no address
  ConnectionRefused,  // nothing accepted the connection
  NoAnswer,           // a time limit ran out (connecting, too slow, or the whole fetch)
  ConnectionBroken,   // the connection ended before the answer was whole
  BodyTooLarge,       // the body went over the size cap
  AddressRefused,     // not an http or https address (redirects included)
  NotUtf8,            // the converted fetch was emptied: the body is not UTF-8
  Stopped,            // the fetcher was told to stop (TwebSpider::Stop)
  Failed,             // any other failure (too many redirects, a reply that is no HTTP)
};

struct TFetchOutcome {
  std::string FAddress;  // the address asked for
  long FHttpStatus = 0;  // of the last answer; 0 when none came
  TFetchKind FKind = TFetchKind::Ok;
  std::string FMessage;     // libcurl's message for a failure, else empty
  long FLimitSeconds = 0;   // for NoAnswer: the limit that ran out
  bool FConnected = false;  // for a failure: the request went out, on a new or a kept connection

  // Returns true when the fetch failed on the way (not for an HTTP status).
  bool Failed() const { return FKind != TFetchKind::Ok; }

  // Returns true when an answer came with a status that is not 2xx.
  bool ErrorStatus() const { return FHttpStatus != 0 && (FHttpStatus < 200 || FHttpStatus > 299); }
};

// How a libcurl transfer ended, as the fetcher saw it.
struct TCurlEnd {
  int FCode = 0;                  // the CURLcode
  std::string FMessage;           // libcurl's message, if it wrote one
  long FHttpStatus = 0;           // of the last answer
  bool FOverLimit = false;        // the body went over the cap
  bool FRedirectRefused = false;  // the last answer redirected to an address not opened
  bool FRequestSent = false;      // a request went out, on a new or a kept connection
  long long FMicroseconds = 0;    // the whole fetch took this long
};

// Returns the outcome of the fetch of address that ended as end under limits.
// Which time limit ran out: the whole fetch's when the fetch took that long,
// else the low-speed one once a request went out, else the connect one.
TFetchOutcome CurlFetchOutcome(const std::string& address, const TCurlEnd& end,
                               const TFetchLimits& limits);
