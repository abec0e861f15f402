/*
 * Serves one accepted client connection for the replay server. ServeConnection reads request heads
 * in a loop, turns each into a URL, logs it and waits the configured delays. It answers from the
 * replay table with the recorded response, a plain 404, 400 or 405 page, or an acted-out fault. A
 * buffer kept across iterations holds bytes read beyond one head. Every return path closes the
 * socket, directly, through FinishAndClose or ResetAndClose, or inside ActOutFault.
 */
#include "ReplayConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "HttpRequest.h"

// Announced as part of a 65536-byte body in the reset fault, but only these bytes are sent, so the
// client sees a truncated body before the reset.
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
  // Unlisted codes get the word "Status", so 418 yields the status line "HTTP/1.1 418 Status".
  return found == kPhrases.end() ? "Status" : found->second;
}

// Returns the status line and header block; contentLength < 0 leaves the
// length out (the body then ends when the connection closes, so such an
// answer never keeps the connection).
std::string ResponseHead(int status, const std::string& contentType, long contentLength,
                         const std::vector<std::string>& extraHeaders,
                         bool keepConnection = false) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  if (!contentType.empty()) head += "Content-Type: " + contentType + "\r\n";
  if (contentLength >= 0) head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
  // Keep-alive is announced only with a length. ResponseHead(200, "text/html", 5, {}, true) yields
  // "HTTP/1.1 200 OK", then Content-Type, "Content-Length: 5" and "Connection: keep-alive" lines,
  // then the empty line.
  head +=
      keepConnection && contentLength >= 0 ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  for (const std::string& header : extraHeaders) head += header + "\r\n";
  return head + "\r\n";
}

bool SendAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE; the loop
    // resends whatever a partial send left.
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
    // Data the client still sends is read without blocking and dropped, and each such read
    // restarts the poll with the full timeoutMs. A poll failure counts as gone.
    ssize_t count = recv(socket, scratch, sizeof scratch, MSG_DONTWAIT);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

// Ends an answer politely: no more data from us, then give the client a
// moment to read everything and close first, so no reset destroys the tail.
void FinishAndClose(int socket) {
  shutdown(socket, SHUT_WR);
  // kCloseGraceMs bounds the wait, so a client that never closes holds this thread about 2 s,
  // longer only if it keeps sending.
  WaitUntilGone(socket, kCloseGraceMs);
  close(socket);
}

void ResetAndClose(int socket) {
  // A linger time of zero makes close abort the connection with a reset and discard unsent data,
  // instead of the normal close sequence.
  linger abort = {1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(socket);
}

// Returns the page korvanta-replay answers with when it has no recorded one.
std::string PlainAnswer(int status, const std::string& message, bool keepConnection) {
  const std::string body = "<html><head><title>" + message + "</title></head><body><h1>" + message +
                           "</h1></body></html>\n";
  return ResponseHead(status, "text/html; charset=utf-8", static_cast<long>(body.size()), {},
                      keepConnection) +
         body;
}

void AnswerPlainAndClose(int socket, int status, const std::string& message) {
  SendAll(socket, PlainAnswer(status, message, false));
  FinishAndClose(socket);
}

// Returns the host of an absolute URL, without port: "a.test" of
// "http://a.test:80/x".
std::string HostOf(const std::string& url) {
  std::size_t start = url.find("://");
  // Without "://" the host starts at 0, so "a.test/x" gives "a.test". The host ends at the first
  // port, path, query or fragment mark.
  start = start == std::string::npos ? 0 : start + 3;
  const std::size_t end = url.find_first_of(":/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int AnswerDelayMs(const TReplayDistance& distance, const std::string& url) {
  const std::string host = HostOf(url);
  for (const auto& [name, ms] : distance.FHostAnswerMs) {
    if (host == name || (host.size() > name.size() &&
                         host.compare(host.size() - name.size(), name.size(), name) == 0 &&
                         host[host.size() - name.size() - 1] == '.')) {
      return ms;
    }
  }
  return distance.FAnswerMs;
}

void Wait(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
      // Announces kStallAnnouncedBytes of body but sends none of it.
      if (SendAll(socket, ResponseHead(status, type, kStallAnnouncedBytes, entry.FExtraHeaders))) {
        WaitUntilGone(socket, -1);
      }
      break;
    case TReplayFault::kTrickle:
      if (SendAll(socket, ResponseHead(status, type, -1, entry.FExtraHeaders))) {
        // With no length the body runs until close. One byte goes out every kTrickleIntervalMs
        // until the client leaves or a send fails.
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
      // Returns instead of breaking, since ResetAndClose has already closed the socket.
      return;
    case TReplayFault::kClose:
      break;
  }
  close(socket);
}

}  // namespace

void ServeConnection(int socket, long connection, const TReplayTable& table, TRequestLog& log,
                     const TReplayDistance& distance) {
  // A 30-second receive timeout makes ReadRequest report kGone for a client that stays silent
  // between requests.
  timeval limit = {kRequestTimeoutSeconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  Wait(distance.FConnectMs);

  std::string buffered;
  for (;;) {
    THttpRequest request;
    switch (ReadRequest(socket, buffered, request)) {
      case TReadResult::kGone:
        close(socket);
        return;
      case TReadResult::kMalformed:
        Wait(distance.FAnswerMs);
        AnswerPlainAndClose(socket, 400, "400 Bad Request");
        return;
      case TReadResult::kOk:
        break;
    }
    const bool isConnect = request.FMethod == "CONNECT";
    // A CONNECT target such as "a.test:443" is used as the URL unchanged; other targets must yield
    // an absolute URL.
    const std::string url = isConnect ? request.FTarget : RequestUrl(request);
    if (url.empty()) {
      Wait(distance.FAnswerMs);
      AnswerPlainAndClose(socket, 400, "400 Bad Request");
      return;
    }
    // Every request with a URL is logged before its host's delay, including those later refused
    // with 405.
    log.Append(connection, url);
    Wait(AnswerDelayMs(distance, url));
    const bool headOnly = request.FMethod == "HEAD";
    if (request.FMethod != "GET" && !headOnly) {
      AnswerPlainAndClose(socket, 405, "405 Method Not Allowed");
      return;
    }
    const bool keep = KeepsConnection(request);
    std::string answer;
    auto found = table.find(url);
    if (found == table.end()) {
      answer = PlainAnswer(404, "404 Not Found", keep);
    } else if (found->second.FFault != TReplayFault::kNormal) {
      ActOutFault(socket, found->second);
      return;
    } else {
      const TReplayEntry& entry = found->second;
      answer = ResponseHead(entry.FStatus, entry.FContentType,
                            static_cast<long>(entry.FBody.size()), entry.FExtraHeaders, keep);
      // A HEAD answer keeps the Content-Length of the recorded body but omits the body itself.
      if (!headOnly) answer += entry.FBody;
    }
    if (!SendAll(socket, answer)) {
      close(socket);
      return;
    }
    if (!keep) {
      FinishAndClose(socket);
      return;
    }
  }
}
