/*
 * File helpers and scoped test resources: whole-file reads and writes, fresh temporary names from
 * mkstemp and mkdtemp, and a file-size limit that the destructor undoes.
 */
#include "TestFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string MakeTempFile(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkstemp replaces the XXXXXX in pattern in place, so pattern becomes the created file's path.
  int fd = mkstemp(&pattern[0]);
  if (fd < 0) throw std::runtime_error("cannot create a file in " + pattern);
  close(fd);
  return pattern;
}

TTempDir::TTempDir() {
  std::string pattern = (fs::temp_directory_path() / "korvanta-test-XXXXXX").string();
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("cannot create " + pattern);
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  fs::remove_all(FPath, ignored);
}

std::string TTempDir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path path = fs::path(FPath) / name;
  fs::create_directories(path.parent_path());
  if (!WriteFileBytes(path.string(), bytes)) throw std::runtime_error("cannot write " + name);
  return path.string();
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &FOld);
  // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
  FOldHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; the hard limit stays at its old value, so the destructor can
  // restore both.
  const rlimit limit = {bytes, FOld.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &FOld);
  signal(SIGXFSZ, FOldHandler);
}
