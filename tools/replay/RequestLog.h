// The request log of korvanta-replay: one URL per line, exactly as received;
// or, when asked, the number of the connection it came on, a TAB and the URL.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class TRequestLog {
 public:
  TRequestLog() = default;
  TRequestLog(const TRequestLog&) = delete;
  TRequestLog& operator=(const TRequestLog&) = delete;
  ~TRequestLog();

  // Opens path for appending; withConnections puts the connection number
  // before each URL. Returns false when it cannot be opened.
  bool Open(const std::string& path, bool withConnections);

  // Appends url (after connection and a TAB, when asked) and "\n" and
  // flushes, so that a reader sees it before the answer goes out. Does
  // nothing when no log is open. Safe from any thread.
  void Append(long connection, const std::string& url);

 private:
  std::mutex FMutex;
  std::FILE* FFile = nullptr;
  bool FWithConnections = false;
};
