/*
 * Writes each requested URL as one line to a file opened for appending, optionally after the
 * connection number. Open comes first; serving threads then call Append concurrently, one whole
 * line at a time under the mutex.
 */
#include "RequestLog.h"

TRequestLog::~TRequestLog() {
  if (FFile != nullptr) std::fclose(FFile);
}

bool TRequestLog::Open(const std::string& path, bool withConnections) {
  FWithConnections = withConnections;
  FFile = std::fopen(path.c_str(), "ab");
  return FFile != nullptr;
}

void TRequestLog::Append(long connection, const std::string& url) {
  if (FFile == nullptr) return;
  std::lock_guard<std::mutex> lock(FMutex);
  if (FWithConnections) std::fprintf(FFile, "%ld\t", connection);
  std::fwrite(url.data(), 1, url.size(), FFile);
  std::fputc('\n', FFile);
  std::fflush(FFile);
}
