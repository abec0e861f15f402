/*
 * Reads HTTP/1.x request heads from a socket and derives the absolute URL each one asks for.
 * ReadRequest gathers bytes in the caller's buffer until CR LF CR LF arrives, cuts that head off
 * and passes it to ParseRequestHead. ParseRequestHead checks the request line and each header line
 * with the helpers below, and bytes after the head stay buffered for the next call. HeaderValue,
 * KeepsConnection and RequestUrl then only read the parsed THttpRequest.
 */
#include "HttpRequest.h"

#include <sys/socket.h>

#include <strings.h>
#include <cctype>
#include <cerrno>

namespace {

const char kLineEnd[] = "\r\n";
const char kHeadEnd[] = "\r\n\r\n";

// Accepts printable ASCII other than space and the listed separators, so "Content-Length" passes
// but "a/b" does not.
bool IsTokenChar(unsigned char c) {
  return c > 0x20 && c < 0x7F && c != ':' && c != '(' && c != ')' && c != '<' && c != '>' &&
         c != '@' && c != ',' && c != ';' && c != '\\' && c != '"' && c != '/' && c != '[' &&
         c != ']' && c != '?' && c != '=' && c != '{' && c != '}';
}

bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

// Targets may hold spaces and raw bytes from 0x80 (some clients send them as
// built), but no control byte: the request log keeps one URL per line.
bool IsTarget(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool ParseRequestLine(const std::string& line, THttpRequest& request) {
  // The target runs from the first space to the last one, so that a target
  // holding raw spaces is still seen byte for byte.
  std::size_t first = line.find(' ');
  std::size_t last = line.rfind(' ');
  // Rejects a line with no space, one with a single space (first equals last), and an empty target
  // as in "GET  HTTP/1.1".
  if (first == std::string::npos || last <= first + 1) return false;
  request.FMethod = line.substr(0, first);
  request.FTarget = line.substr(first + 1, last - first - 1);
  request.FVersion = line.substr(last + 1);
  return IsToken(request.FMethod) && IsTarget(request.FTarget) &&
         (request.FVersion == "HTTP/1.1" || request.FVersion == "HTTP/1.0");
}

bool ParseHeaderLine(const std::string& line, THttpRequest& request) {
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  std::string name = line.substr(0, colon);
  std::string value = line.substr(colon + 1);
  if (!IsToken(name) || value.find_first_of("\r\n") != std::string::npos) return false;
  request.FHeaders.emplace_back(std::move(name), Trim(value));
  return true;
}

}  // namespace

bool ParseRequestHead(const std::string& head, THttpRequest& request) {
  // Clears request first, so fields of an earlier request never carry over, even when parsing
  // fails partway.
  request = THttpRequest();
  std::size_t end = head.find(kHeadEnd);
  if (end == std::string::npos) return false;
  std::size_t lineEnd = head.find(kLineEnd);
  if (!ParseRequestLine(head.substr(0, lineEnd), request)) return false;
  // For "GET / HTTP/1.1" CR LF "Host: a" CR LF CR LF, end is 23. The header line runs from 16 to
  // 23, then start becomes 25 and the loop stops. With no headers, lineEnd equals end and the loop
  // never runs.
  for (std::size_t start = lineEnd + 2; start < end + 2;) {
    lineEnd = head.find(kLineEnd, start);
    if (!ParseHeaderLine(head.substr(start, lineEnd - start), request)) return false;
    start = lineEnd + 2;
  }
  return true;
}

TReadResult ReadRequest(int socket, std::string& buffered, THttpRequest& request) {
  char buffer[4096];
  std::size_t searchFrom = 0;
  for (;;) {
    std::size_t end = buffered.find(kHeadEnd, searchFrom);
    if (end != std::string::npos) {
      const std::string head = buffered.substr(0, end + 4);
      buffered.erase(0, end + 4);
      // The limit is checked here as well, since a head completed by the last receive is never
      // seen by the size check below.
      return head.size() <= kMaxRequestHeadBytes && ParseRequestHead(head, request)
                 ? TReadResult::kOk
                 : TReadResult::kMalformed;
    }
    if (buffered.size() > kMaxRequestHeadBytes) return TReadResult::kMalformed;
    // Resuming three bytes back finds a CR LF CR LF split across two receives without rescanning
    // the whole buffer.
    searchFrom = buffered.size() < 3 ? 0 : buffered.size() - 3;
    ssize_t count = recv(socket, buffer, sizeof buffer, 0);
    if (count < 0 && errno == EINTR) continue;
    // A closed peer (0), an error, or a receive timeout set on the socket all end as kGone.
    if (count <= 0) return TReadResult::kGone;
    buffered.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string HeaderValue(const THttpRequest& request, const std::string& name) {
  for (const auto& header : request.FHeaders) {
    if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
  }
  return std::string();
}

bool KeepsConnection(const THttpRequest& request) {
  // Connection is a list of tokens, in any case; "close" among them ends it.
  std::string connection = HeaderValue(request, "Connection");
  for (char& c : connection) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool closeAsked = connection.find("close") != std::string::npos;
  // No body is ever read, so a request announcing one ends the connection rather than have its
  // body taken for the next head.
  const bool hasBody = !HeaderValue(request, "Content-Length").empty() ||
                       !HeaderValue(request, "Transfer-Encoding").empty();
  return request.FVersion == "HTTP/1.1" && !closeAsked && !hasBody;
}

std::string RequestUrl(const THttpRequest& request) {
  const std::string& target = request.FTarget;
  if (target[0] == '/') {
    const std::string host = HeaderValue(request, "Host");
    if (host.empty() || !IsTarget(host) || host.find_first_of(" /") != std::string::npos) {
      return std::string();
    }
    return "http://" + host + target;
  }
  std::size_t scheme = target.find("://");
  if (scheme != std::string::npos && scheme > 0 && IsToken(target.substr(0, scheme))) {
    return target;
  }
  return std::string();
}
