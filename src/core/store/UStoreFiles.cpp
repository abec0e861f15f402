#include "UStoreFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace {

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// Returns the folder part of path ("." when it has none).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns why the thing at path may not be written, or an empty text.
std::string NotWritable(const std::string& path, const struct stat& info) {
  if (::access(path.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES)) {
    return path + ": " + ErrorText(errno);
  }
  // The system lets root write anything on a writable disk; a file or folder
  // whose owner took its own write right away is read-only all the same.
  if ((info.st_mode & S_IWUSR) == 0) return path + ": " + ErrorText(EACCES);
  return std::string();
}

}  // namespace

std::optional<TFileId> FileIdAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return TFileId{info.st_dev, info.st_ino};
}

std::optional<TFileId> FileIdOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return TFileId{info.st_dev, info.st_ino};
}

bool IsSymlink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string SymlinkRefusal(const std::string& path) {
  return path + " is a symbolic link, which is not followed";
}

std::string ResolvedFolderPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(FolderOf(path).c_str(), resolved) == nullptr) return path;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = resolved;
  return (folder == "/" ? "" : folder) + "/" + name;
}

std::string ReadOnlyReason(const std::string& path) {
  struct stat file {};
  if (::lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
    const std::string reason = NotWritable(path, file);
    if (!reason.empty()) return reason;
  }
  // SQLite keeps its WAL files beside the store.
  const std::string folder = FolderOf(path);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return std::string();
  return NotWritable(folder, folderInfo);
}

TFileLock::TFileLock(const std::string& path, TLockWait wait) {
  FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (FFd < 0) {
    FProblem = errno == ELOOP ? SymlinkRefusal(path) : path + ": " + ErrorText(errno);
    return;
  }
  const int how = wait == TLockWait::Wait ? LOCK_EX : LOCK_EX | LOCK_NB;
  int locked;
  do {
    locked = ::flock(FFd, how);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    FBusy = errno == EWOULDBLOCK;
    FProblem = path + ": " + ErrorText(errno);
    ::close(FFd);
    FFd = -1;
  }
}

TFileLock::~TFileLock() {
  if (FFd >= 0) ::close(FFd);  // closing lets the lock go
}

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a second name, which link
  // never gives over an existing one, then the first name taken away.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}
