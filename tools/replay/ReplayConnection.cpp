#include "ReplayConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "HttpRequest.h"

const char kResetBodyPart[] = "<html><body><p>This page breaks off here";

namespace {

constexpr int kRequestTimeoutSeconds = 30;
constexpr int kCloseGraceMs = 2000;
constexpr int kTrickleIntervalMs = 2000;
constexpr long kStallAnnouncedBytes = 1024;
constexpr long kResetAnnouncedBytes = 65536;
constexpr int kResetDelayMs = 200;

const char* ReasonPhrase(int status) {
  static const std::map<int, const char*> kPhrases = {
      {200, "OK"},
      {204, "No Content"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {500, "Internal Server Error"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
  };
  auto found = kPhrases.find(status);
  return found == kPhrases.end() ? "Status" : found->second;
}

// Returns the status line and header block; contentLength < 0 leaves the
// length out (the body then ends when the connection closes).
std::string ResponseHead(int status, const std::string& contentType, long contentLength,
                         const std::vector<std::string>& extraHeaders) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  if (!contentType.empty()) head += "Content-Type: " + contentType + "\r\n";
  if (contentLength >= 0) head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
  head += "Connection: close\r\n";
  for (const std::string& header : extraHeaders) head += header + "\r\n";
  return head + "\r\n";
}

bool SendAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool SendAll(int socket, const std::string& data) {
  return SendAll(socket, data.data(), data.size());
}

// Returns true once the client has closed or broken the connection, false
// when timeoutMs passes first (-1: no limit). Whatever it sends is discarded.
bool WaitUntilGone(int socket, int timeoutMs) {
  char scratch[4096];
  for (;;) {
    pollfd watch = {socket, POLLIN, 0};
    int ready = poll(&watch, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;
    ssize_t count = recv(socket, scratch, sizeof scratch, MSG_DONTWAIT);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

// Ends an answer politely: no more data from us, then give the client a
// moment to read everything and close first, so no reset destroys the tail.
void FinishAndClose(int socket) {
  shutdown(socket, SHUT_WR);
  WaitUntilGone(socket, kCloseGraceMs);
  close(socket);
}

void ResetAndClose(int socket) {
  linger abort = {1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(socket);
}

void AnswerPlain(int socket, int status, const std::string& message) {
  const std::string body = "<html><head><title>" + message + "</title></head><body><h1>" + message +
                           "</h1></body></html>\n";
  SendAll(
      socket,
      ResponseHead(status, "text/html; charset=utf-8", static_cast<long>(body.size()), {}) + body);
  FinishAndClose(socket);
}

void ActOutFault(int socket, const TReplayEntry& entry) {
  const int status = entry.FStatus;
  const std::string& type = entry.FContentType;
  switch (entry.FFault) {
    case TReplayFault::kNormal:
      break;
    case TReplayFault::kNever:
      WaitUntilGone(socket, -1);
      break;
    case TReplayFault::kStall:
      if (SendAll(socket, ResponseHead(status, type, kStallAnnouncedBytes, entry.FExtraHeaders))) {
        WaitUntilGone(socket, -1);
      }
      break;
    case TReplayFault::kTrickle:
      if (SendAll(socket, ResponseHead(status, type, -1, entry.FExtraHeaders))) {
        while (!WaitUntilGone(socket, kTrickleIntervalMs) && SendAll(socket, "x", 1)) {
        }
      }
      break;
    case TReplayFault::kEndless: {
      std::string chunk;
      while (chunk.size() < 65536) chunk += "<p>endless</p>\n";
      if (SendAll(socket, ResponseHead(status, type, -1, entry.FExtraHeaders))) {
        while (SendAll(socket, chunk)) {
        }
      }
      break;
    }
    case TReplayFault::kReset:
      // The pause lets the client take in the part before the reset arrives.
      if (SendAll(socket, ResponseHead(status, type, kResetAnnouncedBytes, entry.FExtraHeaders) +
                              kResetBodyPart)) {
        WaitUntilGone(socket, kResetDelayMs);
      }
      ResetAndClose(socket);
      return;
    case TReplayFault::kClose:
      break;
  }
  close(socket);
}

}  // namespace

void ServeConnection(int socket, const TReplayTable& table, TRequestLog& log) {
  timeval limit = {kRequestTimeoutSeconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

  THttpRequest request;
  switch (ReadRequest(socket, request)) {
    case TReadResult::kGone:
      close(socket);
      return;
    case TReadResult::kMalformed:
      AnswerPlain(socket, 400, "400 Bad Request");
      return;
    case TReadResult::kOk:
      break;
  }
  const bool isConnect = request.FMethod == "CONNECT";
  const std::string url = isConnect ? request.FTarget : RequestUrl(request);
  if (url.empty()) {
    AnswerPlain(socket, 400, "400 Bad Request");
    return;
  }
  log.Append(url);
  const bool headOnly = request.FMethod == "HEAD";
  if (request.FMethod != "GET" && !headOnly) {
    AnswerPlain(socket, 405, "405 Method Not Allowed");
    return;
  }
  auto found = table.find(url);
  if (found == table.end()) {
    AnswerPlain(socket, 404, "404 Not Found");
    return;
  }
  const TReplayEntry& entry = found->second;
  if (entry.FFault != TReplayFault::kNormal) {
    ActOutFault(socket, entry);
    return;
  }
  std::string answer = ResponseHead(entry.FStatus, entry.FContentType,
                                    static_cast<long>(entry.FBody.size()), entry.FExtraHeaders);
  if (!headOnly) answer += entry.FBody;
  SendAll(socket, answer);
  FinishAndClose(socket);
}
