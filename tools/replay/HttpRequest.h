// Reading one HTTP/1.x request head from a socket and finding the URL it asks
// for, as korvanta-replay matches it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The most bytes a request line and its headers may take together.
constexpr std::size_t kMaxRequestHeadBytes = 64 * 1024;

struct THttpRequest {
  std::string FMethod;
  std::string FTarget;   // the exact bytes between method and version
  std::string FVersion;  // "HTTP/1.1" or "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> FHeaders;
};

enum class TReadResult {
  kOk,
  kGone,       // the client closed, failed or timed out before a whole head arrived
  kMalformed,  // not an HTTP/1.x request head, or longer than kMaxRequestHeadBytes
};

// Takes the next request head from buffered, reading from socket until the
// empty line that ends it has arrived, and parses it into request. Bytes
// after the head (the next request of a persistent connection) stay in
// buffered for the next call.
TReadResult ReadRequest(int socket, std::string& buffered, THttpRequest& request);

// Parses a complete request head (ending with CR LF CR LF) into request.
// Returns false when it is not a well-formed HTTP/1.x head.
bool ParseRequestHead(const std::string& head, THttpRequest& request);

// Returns the value of the first header called name (any case), trimmed; or
// an empty text when there is none.
std::string HeaderValue(const THttpRequest& request, const std::string& name);

// Returns true when the connection may carry another request after this
// one: HTTP/1.1 without "Connection: close" and without a request body.
bool KeepsConnection(const THttpRequest& request);

// Returns the absolute URL the request asks for: the target itself when it is
// absolute ("http://host/path"), or "http://" + Host + target for a target
// starting with "/". Returns an empty text when neither applies.
std::string RequestUrl(const THttpRequest& request);
