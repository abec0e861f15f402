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
  int FPort = 0;  // set while FSocket is made
  int FSocket;
};

// A loopback port whose connections are made by the system but never read
// nor answered: a server that hangs, held open while the object lives.
class TSilentPort {
 public:
  TSilentPort();
  ~TSilentPort();
  TSilentPort(const TSilentPort&) = delete;
  TSilentPort& operator=(const TSilentPort&) = delete;

  // Returns "http://127.0.0.1:PORT".
  std::string Url() const;

 private:
  int FPort = 0;  // set while FSocket is made
  int FSocket;
};
