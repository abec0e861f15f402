#include "RequestLog.h"

TRequestLog::~TRequestLog() {
  if (FFile != nullptr) std::fclose(FFile);
}

bool TRequestLog::Open(const std::string& path) {
  FFile = std::fopen(path.c_str(), "ab");
  return FFile != nullptr;
}

void TRequestLog::Append(const std::string& url) {
  if (FFile == nullptr) return;
  std::lock_guard<std::mutex> lock(FMutex);
  std::fwrite(url.data(), 1, url.size(), FFile);
  std::fputc('\n', FFile);
  std::fflush(FFile);
}
