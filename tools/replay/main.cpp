// korvanta-replay: serves recorded pages on loopback, as an HTTP proxy and as
// a plain server, so that tests and demos never reach the real sites.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ReplayConnection.h"
#include "ReplayListener.h"
#include "ReplayManifest.h"
#include "RequestLog.h"

namespace {

// The usage text takes kResetBodyPart through %s, so the !reset line shows the bytes that fault
// actually sends.
void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: korvanta-replay [--port N] [--log FILE] DIR [DIR...]\n"
               "\n"
               "Serves the pages recorded in every manifest.tsv under the DIRs on 127.0.0.1,\n"
               "as an HTTP proxy (\"GET http://host/path\") and as a plain server (\"GET /path\"\n"
               "with a Host header). URLs match byte for byte; anything else gets a 404 page.\n"
               "\n"
               "  --port N    listen on port N; 0 (the default) picks a free port\n"
               "  --log FILE  append the URL of each request to FILE, one per line\n"
               "  --log-connections\n"
               "              begin each line of the log with the number of the connection\n"
               "              (1, 2, ... in the order accepted) and a TAB\n"
               "  --latency MS\n"
               "              wait MS milliseconds before every answer\n"
               "  --connect-latency MS\n"
               "              wait MS milliseconds more before the first answer of a connection\n"
               "  --host-latency HOST MS\n"
               "              answers for HOST and the names ending in \".HOST\" wait MS instead\n"
               "              of --latency (may be given more than once)\n"
               "  --help      show this text\n"
               "\n"
               "Once it accepts connections it prints the port on the first line of standard\n"
               "output. SIGTERM or SIGINT end it. Connections are kept for further requests\n"
               "(HTTP/1.1) unless the client asks to close them or an answer ends them.\n"
               "\n"
               "manifest.tsv: one entry per line, fields separated by TAB; lines starting with\n"
               "\"#\" and empty lines are ignored:\n"
               "  URL <TAB> STATUS <TAB> CONTENT-TYPE <TAB> BODY [<TAB> EXTRA-HEADER]...\n"
               "URL and EXTRA-HEADER may write any byte as \\xHH. BODY is a file relative to the\n"
               "manifest, \"-\" for an empty body, or a fault mode:\n"
               "  !never    read the request, never answer\n"
               "  !stall    send the headers, then nothing\n"
               "  !trickle  send the headers, then one body byte every 2 s\n"
               "  !endless  send the headers, then a body without end\n"
               "  !reset    send the headers and \"%s\", then reset\n"
               "  !close    close without sending a byte\n"
               "A URL recorded twice is an error (exit status 2).\n",
               kResetBodyPart);
}

// strtol must consume the whole text and give 0 to 65535: "8080" passes, while "", "80x", -1 and
// 65536 fail. 0 stays valid and means any free port.
bool ParsePort(const char* text, int& port) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

// Same checks as ParsePort, with an upper bound of 3600000 ms, one hour.
bool ParseMs(const char* text, int& ms) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 3600000) return false;
  ms = static_cast<int>(value);
  return true;
}

// Returns 2 so each caller can end main with it directly; both the message and the usage go to
// standard error.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "korvanta-replay: %s\n\n", message.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string logPath;
  bool logConnections = false;
  // What the serving threads use lives until the process ends: a detached
  // thread may still be running when a signal ends it.
  static TReplayDistance distance;
  std::vector<std::string> dirs;
  // An option that takes a value moves i past it with ++i, and reaching argc means the value is
  // missing. Folders and options may come in any order.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (argument == "--port") {
      if (++i == argc || !ParsePort(argv[i], port)) return UsageError("--port needs 0 to 65535");
    } else if (argument == "--log") {
      if (++i == argc) return UsageError("--log needs a file");
      logPath = argv[i];
    } else if (argument == "--log-connections") {
      logConnections = true;
    } else if (argument == "--latency") {
      if (++i == argc || !ParseMs(argv[i], distance.FAnswerMs)) {
        return UsageError("--latency needs 0 to 3600000 ms");
      }
    } else if (argument == "--connect-latency") {
      if (++i == argc || !ParseMs(argv[i], distance.FConnectMs)) {
        return UsageError("--connect-latency needs 0 to 3600000 ms");
      }
    } else if (argument == "--host-latency") {
      int ms = 0;
      // Needs two more arguments, so i + 2 >= argc means fewer remain. An empty host is refused,
      // and i is advanced only after both values are checked.
      if (i + 2 >= argc || *argv[i + 1] == '\0' || !ParseMs(argv[i + 2], ms)) {
        return UsageError("--host-latency needs a host and 0 to 3600000 ms");
      }
      // Entries keep the order given and the first one matching a host wins, so a narrower name
      // must come before a broader one to take effect.
      distance.FHostAnswerMs.emplace_back(argv[i + 1], ms);
      i += 2;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      dirs.push_back(argument);
    }
  }
  if (dirs.empty()) return UsageError("no folder given");

  static TReplayTable table;
  static TRequestLog log;
  std::string error;
  // Manifests are loaded before the log or socket is opened, so a bad manifest ends the run with
  // status 2 before any port is printed.
  if (!LoadManifests(dirs, table, error)) {
    std::fprintf(stderr, "korvanta-replay: %s\n", error.c_str());
    return 2;
  }
  // Without --log the log stays closed and Append does nothing. errno here is the one left by the
  // failed fopen.
  if (!logPath.empty() && !log.Open(logPath, logConnections)) {
    std::fprintf(stderr, "korvanta-replay: cannot open log %s: %s\n", logPath.c_str(),
                 std::strerror(errno));
    return 2;
  }
  int boundPort = 0;
  int listener = OpenListener(port, boundPort, error);
  if (listener < 0) {
    std::fprintf(stderr, "korvanta-replay: %s\n", error.c_str());
    return 2;
  }
  // With SIGPIPE ignored, writing to a client that has gone away fails with an error in its thread
  // instead of ending the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  // The port is printed and flushed only once the socket listens, so a process reading this first
  // line can connect at once.
  std::printf("%d\n", boundPort);
  std::fflush(stdout);
  ServeForever(listener, table, log, distance);
}
