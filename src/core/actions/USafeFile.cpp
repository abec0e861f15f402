#include "actions/USafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "store/UStoreFiles.h"

namespace {

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// Writes all of bytes to fd; returns 0 or the errno of the failing write.
int WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// Creates a new, unique file in folder for writing with mode (less the
// umask); returns its descriptor and name, or -1 with errno set.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& tempPath) {
  // O_EXCL makes a clash with another file harmless: the next name is tried.
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    tempPath = folder + "/.korvanta-save-" + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the folder's entry of the renamed file; the file is already in
// place, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileSafely(const std::string& path, const std::string& bytes, std::string& reason,
                     TFileAccess access) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == path.size() - 1) {
    reason = ErrorText(path.empty() ? ENOENT : EISDIR);
    return false;
  }
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  // A private file lives in the data folder, where a link at its path is
  // refused: the rename would put the file in the link's place, and what it
  // points to is never written through it either.
  if (access == TFileAccess::Private && IsSymlink(path)) {
    reason = ErrorText(ELOOP);
    return false;
  }

  std::string tempPath;
  const bool isPrivate = access == TFileAccess::Private;
  const int fd = CreateTemporary(folder, isPrivate ? 0600 : 0666, tempPath);
  if (fd < 0) {
    reason = ErrorText(errno);
    return false;
  }

  int error = 0;
  struct stat target;
  if (isPrivate) {
    // The umask only takes bits away; an odd one may have taken the owner's.
    if (::fchmod(fd, 0600) != 0) error = errno;
  } else if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    ::fchmod(fd, target.st_mode & 07777);
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath.c_str());
    reason = ErrorText(error);
    return false;
  }
  SyncFolder(folder);
  return true;
}
