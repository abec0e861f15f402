// The files of the data folder as the programs sharing it touch them: never
// through a symbolic link at their own path, known by device and inode, moved
// aside without ever replacing another file, and locked against another
// program doing the same at the same moment.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// A file as the file system knows it, whatever its name now.
struct TFileId {
  dev_t FDevice = 0;
  ino_t FInode = 0;

  bool operator==(const TFileId& other) const {
    return FDevice == other.FDevice && FInode == other.FInode;
  }
  bool operator!=(const TFileId& other) const { return !(*this == other); }
};

// Returns the file at path itself (a symbolic link there is not followed);
// none when there is nothing at path or it cannot be looked at.
std::optional<TFileId> FileIdAt(const std::string& path);

// Returns the file open as fd; none when it cannot be looked at.
std::optional<TFileId> FileIdOf(int fd);

// Returns true when path itself is a symbolic link (whether or not it points
// anywhere).
bool IsSymlink(const std::string& path);

// Returns the message that refuses the symbolic link at path.
std::string SymlinkRefusal(const std::string& path);

// Returns path with its folder's symbolic links resolved, so that only its
// last part may still be a link; path itself when its folder cannot be
// resolved.
std::string ResolvedFolderPath(const std::string& path);

// Returns why the file at path (when there is one) or the folder it is in
// may not be written: the system refuses it (a read-only disk, say) or its
// owner has taken the write right away; empty when they may be written.
std::string ReadOnlyReason(const std::string& path);

// Whether taking a lock another program holds waits for it.
enum class TLockWait { Wait, DoNotWait };

// An exclusive lock on a lock file (created 0600 when missing, never through
// a symbolic link), held while the object lives and let go when its program
// ends, however it ends.
class TFileLock {
 public:
  // Takes the lock on the file at path; while another holder of the same
  // file, in any program, has it, waits for it or, with DoNotWait, leaves
  // it to that holder (Busy). Held() tells whether it was got.
  explicit TFileLock(const std::string& path, TLockWait wait = TLockWait::Wait);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Held() const { return FFd >= 0; }
  // True when another holder has the lock (DoNotWait only).
  bool Busy() const { return FBusy; }
  // Why the lock could not be got (the system's reason, or SymlinkRefusal
  // for a symbolic link at path); empty when held.
  const std::string& Problem() const { return FProblem; }

 private:
  int FFd = -1;
  bool FBusy = false;
  std::string FProblem;
};

// Moves the file at from to the name to, which must be free: an existing
// file at to is never replaced. Returns 0 or the errno of the failure
// (EEXIST when to is taken).
int MoveWithoutReplacing(const std::string& from, const std::string& to);
