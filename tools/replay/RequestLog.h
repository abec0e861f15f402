// The request log of korvanta-replay: one URL per line, exactly as received.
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

  // Opens path for appending. Returns false when it cannot be opened.
  bool Open(const std::string& path);

  // Appends url and "\n" and flushes, so that a reader sees it before the
  // answer goes out. Does nothing when no log is open. Safe from any thread.
  void Append(const std::string& url);

 private:
  std::mutex FMutex;
  std::FILE* FFile = nullptr;
};
