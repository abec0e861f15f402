// Small file helpers for tests.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <string>

// Returns the whole content of the file at path; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Writes bytes to the file at path, replacing it. Returns false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Creates an empty file with a fresh name in the temporary folder whose name
// starts with prefix, and returns its path. The caller removes it.
std::string MakeTempFile(const std::string& prefix);

// A fresh folder in the temporary folder, removed with all it holds when the
// object goes out of scope.
class TTempDir {
 public:
  TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir();

  const std::string& Path() const { return FPath; }

  // Writes bytes to the file name inside the folder (creating subfolders)
  // and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string FPath;
};

// Limits the size of files this process writes while it lives; a write past
// the limit fails with EFBIG (also for root, whom file modes do not stop).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld;
  sighandler_t FOldHandler;
};
