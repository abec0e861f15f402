/*
 * Opens the loopback listening socket and runs the accept loop that gives each client its own
 * detached thread running ServeConnection. OpenListener must succeed first, and its socket is then
 * handed to ServeForever. The table, log and distance passed to ServeForever are shared by
 * reference with every connection thread.
 */
#include "ReplayListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "ReplayConnection.h"

int OpenListener(int port, int& boundPort, std::string& error) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  // getsockname reads the address back after bind, which is how a requested port 0 becomes the
  // port the system chose, reported through boundPort.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = "port " + std::to_string(port) + ": " + std::strerror(errno);
    close(listener);
    return -1;
  }
  boundPort = ntohs(address.sin_port);
  return listener;
}

void ServeForever(int listener, const TReplayTable& table, TRequestLog& log,
                  const TReplayDistance& distance) {
  long accepted = 0;
  for (;;) {
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      // Out of descriptors or a connection that died while queued: wait a
      // little and go on accepting.
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const long connection = ++accepted;
    try {
      std::thread([client, connection, &table, &log, &distance] {
        ServeConnection(client, connection, table, log, distance);
      }).detach();
    } catch (const std::system_error&) {
      close(client);
    }
  }
}
