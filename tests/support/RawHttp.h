// Talking to a loopback server byte for byte, for requests no HTTP client
// would send.
#pragma once

#include <string>

// Connects to 127.0.0.1:port, sends request as it is and returns everything
// the server sends until it closes the connection or timeoutSeconds pass.
std::string SendRawRequest(int port, const std::string& request, double timeoutSeconds = 10);

// A loopback port that refuses connections: a socket bound to it that never
// listens, held open while the object lives.
class TClosedPort {
 public:
  TClosedPort();
  ~TClosedPort();
  TClosedPort(const TClosedPort&) = delete;
  TClosedPort& operator=(const TClosedPort&) = delete;

  // Returns "http://127.0.0.1:PORT".
  std::string Url() const;

 private:
  int FSocket;
  int FPort = 0;
};
