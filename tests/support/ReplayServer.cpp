/*
 * Starts the replay server on port 0. The server prints the port it chose as its first line, and
 * the constructor parses that line. On a bad or missing port it stops the process, removes the log
 * and throws. The log file holds one line per request: the connection number, a tab, then the URL.
 * ConnectionLog rereads the file on each call, and RequestLog keeps only the URLs.
 */
#include "ReplayServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "Process.h"
#include "TestFiles.h"

namespace {

constexpr int kStartSeconds = 10;

}  // namespace

TReplayServer::TReplayServer(std::vector<std::string> dirs, std::vector<std::string> options) {
  FLogPath = MakeTempFile("korvanta-replay-log");
  // Caller options come after the fixed arguments, and dirs come last.
  std::vector<std::string> argv = {KORVANTA_REPLAY_BIN, "--port", "0", "--log", FLogPath,
                                   "--log-connections"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), dirs.begin(), dirs.end());

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("korvanta-replay: no pipe");
  FPid = StartProcess(argv, {}, out[1], -1);
  close(out[1]);
  const std::string line = FPid < 0 ? std::string() : ReadFirstLine(out[0], kStartSeconds);
  close(out[0]);

  char* end = nullptr;
  // end must reach the end of the line and the port must lie in 1..65535. "8080" is accepted,
  // while "8080x" or an empty line is rejected.
  const long port = std::strtol(line.c_str(), &end, 10);
  if (line.empty() || *end != '\0' || port <= 0 || port > 65535) {
    if (FPid >= 0) StopProcess(FPid);
    std::remove(FLogPath.c_str());
    throw std::runtime_error("korvanta-replay did not start (" KORVANTA_REPLAY_BIN ")");
  }
  FPort = static_cast<int>(port);
}

TReplayServer::~TReplayServer() {
  StopProcess(FPid);
  std::remove(FLogPath.c_str());
}

std::string TReplayServer::ProxyUrl() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}

std::vector<std::string> TReplayServer::RequestLog() const {
  std::vector<std::string> urls;
  for (TLogged& logged : ConnectionLog()) urls.push_back(std::move(logged.FUrl));
  return urls;
}

std::vector<TReplayServer::TLogged> TReplayServer::ConnectionLog() const {
  const std::string text = ReadFileBytes(FLogPath);
  std::vector<TLogged> requests;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::size_t tab = text.find('\t', start);
    // atol stops at the tab, and the URL is the text between the tab and the newline.
    requests.push_back({std::atol(text.c_str() + start), text.substr(tab + 1, end - tab - 1)});
  }
  return requests;
}
