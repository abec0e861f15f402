// TwebSpider: the page fetcher. One plain HTTP GET per call, returned as a
// byte string; every failure is an empty text. Only http and https addresses
// are opened, redirects included. The system proxy setting (http_proxy,
// no_proxy) is honoured. A fetcher keeps its connections between fetches, so
// that later pages of a site reuse a connection where the server allows; the
// limits hold for each fetch on its own. Another thread may stop a fetcher:
// the fetch in progress ends at once and every later one returns empty.
//
// REQUIRES: curl_global_init has run once in main before any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "web/UFetchLimits.h"
#include "web/UFetchOutcome.h"

class TwebSpider {
 public:
  explicit TwebSpider(TFetchLimits limits = FetchLimits());
  TwebSpider(const TwebSpider&) = delete;
  TwebSpider& operator=(const TwebSpider&) = delete;
  // Closes the connections the fetcher kept.
  virtual ~TwebSpider();

  // Returns the body as the server sent it, whatever the HTTP status; with
  // includeHeaders, the status line and header lines (each ended by CR LF) and
  // an empty line come first. A read that fails part way returns what was read.
  virtual std::string GetPage(const std::string& address, bool includeHeaders);

  // Returns the text of a body in UTF-8 (DecodeFetchedUtf8); empty when the
  // fetch fails or the body is not such UTF-8.
  std::string GetPageUtf8(const std::string& address);

  // Returns the text of a body in GBK, decoded; an undecodable byte becomes U+FFFD.
  std::string GetPageGbk(const std::string& address);

  // Returns what happened to the last GetPage, GetPageUtf8 or GetPageGbk.
  const TFetchOutcome& LastOutcome() const { return FLastOutcome; }

  // Any thread: ends the fetch in progress within a few milliseconds and
  // makes every later fetch return empty at once, outcome Stopped.
  // REQUIRES: the fetcher outlives the call.
  void Stop();

  // Returns true once Stop has been called.
  bool Stopped() const { return FStopped.load(); }

 protected:
  // Set by every fetch; a subclass that answers GetPage itself may set it too.
  TFetchOutcome FLastOutcome;

 private:
  struct TConnectionCache;

  TFetchLimits FLimits;
  std::unique_ptr<TConnectionCache> FConnections;
  std::atomic<bool> FStopped{false};
};
