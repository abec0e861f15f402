#include "HttpRequest.h"

#include <sys/socket.h>

#include <strings.h>
#include <cerrno>

namespace {

const char kLineEnd[] = "\r\n";
const char kHeadEnd[] = "\r\n\r\n";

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
  if (first == std::string::npos || last <= first + 1) return false;
  request.FMethod = line.substr(0, first);
  request.FTarget = line.substr(first + 1, last - first - 1);
  const std::string version = line.substr(last + 1);
  return IsToken(request.FMethod) && IsTarget(request.FTarget) &&
         (version == "HTTP/1.1" || version == "HTTP/1.0");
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
  request = THttpRequest();
  std::size_t end = head.find(kHeadEnd);
  if (end == std::string::npos) return false;
  std::size_t lineEnd = head.find(kLineEnd);
  if (!ParseRequestLine(head.substr(0, lineEnd), request)) return false;
  for (std::size_t start = lineEnd + 2; start < end + 2;) {
    lineEnd = head.find(kLineEnd, start);
    if (!ParseHeaderLine(head.substr(start, lineEnd - start), request)) return false;
    start = lineEnd + 2;
  }
  return true;
}

TReadResult ReadRequest(int socket, THttpRequest& request) {
  std::string head;
  char buffer[4096];
  for (;;) {
    ssize_t count = recv(socket, buffer, sizeof buffer, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return TReadResult::kGone;
    std::size_t searchFrom = head.size() < 3 ? 0 : head.size() - 3;
    head.append(buffer, static_cast<std::size_t>(count));
    std::size_t end = head.find(kHeadEnd, searchFrom);
    if (end != std::string::npos) {
      head.resize(end + 4);  // a request body, if any, is never looked at
      return head.size() <= kMaxRequestHeadBytes && ParseRequestHead(head, request)
                 ? TReadResult::kOk
                 : TReadResult::kMalformed;
    }
    if (head.size() > kMaxRequestHeadBytes) return TReadResult::kMalformed;
  }
}

std::string HeaderValue(const THttpRequest& request, const std::string& name) {
  for (const auto& header : request.FHeaders) {
    if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
  }
  return std::string();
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
