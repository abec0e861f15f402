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
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    for (;;) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
      pollfd watch = {fd, POLLIN, 0};
      if (left <= 0 || poll(&watch, 1, static_cast<int>(left)) <= 0) break;
      char buffer[65536];
      ssize_t count = recv(fd, buffer, sizeof buffer, 0);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(count));
    }
  }
  close(fd);
  return answer;
}

TClosedPort::TClosedPort() : FSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (FSocket >= 0) close(FSocket);
    throw std::runtime_error("no loopback port to hold closed");
  }
  FPort = ntohs(address.sin_port);
}

TClosedPort::~TClosedPort() {
  close(FSocket);
}

std::string TClosedPort::Url() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}
