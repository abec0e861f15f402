// Starts korvanta-replay for a test on a free loopback port and stops it when
// the object goes out of scope.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class TReplayServer {
 public:
  // Serves the recorded pages under dirs; options (e.g. "--latency", "100")
  // go to the server first. Throws std::runtime_error when the server does
  // not come up within 10 seconds (its messages go to stderr).
  explicit TReplayServer(std::vector<std::string> dirs, std::vector<std::string> options = {});
  TReplayServer(const TReplayServer&) = delete;
  TReplayServer& operator=(const TReplayServer&) = delete;
  // Stops the server and removes its request log.
  ~TReplayServer();

  int Port() const { return FPort; }

  // Returns "http://127.0.0.1:PORT", for http_proxy.
  std::string ProxyUrl() const;

  // Returns the URLs requested so far, in order, exactly as received. A
  // request's URL is logged before it is answered.
  std::vector<std::string> RequestLog() const;

  // One logged request: the connection it came on (1, 2, ... in the order
  // the server accepted them) and its URL.
  struct TLogged {
    long FConnection;
    std::string FUrl;
  };
  // Returns the requests so far, in order, with their connections.
  std::vector<TLogged> ConnectionLog() const;

 private:
  pid_t FPid = -1;
  int FPort = 0;
  std::string FLogPath;
};
