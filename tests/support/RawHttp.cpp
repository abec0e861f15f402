/*
 * SendRawRequest connects to a loopback port, sends the request in one call and collects what
 * comes back until the server closes, an error occurs or the deadline passes. BindLoopback binds
 * to port 0 so the system picks a free port, which getsockname then reports. TClosedPort keeps
 * such a port bound without listening, so connections to it are refused. TSilentPort listens but
 * never accepts, so connections are made by the system and then sit unanswered.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

std::string SendRawRequest(int port, const std::string& request, double timeoutSeconds) {
  using TClock = std::chrono::steady_clock;
  // The deadline counts from the call and bounds the reading loop.
  const TClock::time_point deadline =
      TClock::now() +
      std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(timeoutSeconds));
  std::string answer;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return answer;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // A failed connect or a short send leaves the answer empty. MSG_NOSIGNAL turns a closed peer
  // into an error instead of SIGPIPE.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    for (;;) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
      pollfd watch = {fd, POLLIN, 0};
      // A timeout or a poll error ends reading, and what arrived so far is still returned.
      if (left <= 0 || poll(&watch, 1, static_cast<int>(left)) <= 0) break;
      char buffer[65536];
      ssize_t count = recv(fd, buffer, sizeof buffer, 0);
      if (count < 0 && errno == EINTR) continue;
      // A count of 0 means the server closed the connection.
      if (count <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(count));
    }
  }
  close(fd);
  return answer;
}

namespace {

// Returns a socket bound to a free loopback port, the port in port.
int BindLoopback(int& port) {
  const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // sin_port stays 0, so bind picks a free port.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (handle < 0 || bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (handle >= 0) close(handle);
    throw std::runtime_error("no free loopback port");
  }
  // The port is converted from network order.
  port = ntohs(address.sin_port);
  return handle;
}

}  // namespace

// FPort is declared before FSocket, so it is initialized first and then written by BindLoopback
// while FSocket is made.
TClosedPort::TClosedPort() : FSocket(BindLoopback(FPort)) {}

TClosedPort::~TClosedPort() {
  close(FSocket);
}

std::string TClosedPort::Url() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}

TSilentPort::TSilentPort() : FSocket(BindLoopback(FPort)) {
  // The backlog of 16 lets the system complete up to that many connections without any accept.
  if (listen(FSocket, 16) != 0) {
    close(FSocket);
    throw std::runtime_error("cannot listen on a loopback port");
  }
}

TSilentPort::~TSilentPort() {
  close(FSocket);
}

std::string TSilentPort::Url() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}
