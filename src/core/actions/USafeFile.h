// Writing a file so that a failure never leaves a truncated file or destroys
// the file that was there: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target.
#pragma once

#include <string>

// Who may read a file written here.
enum class TFileAccess {
  Shared,   // a replaced file keeps its permission bits; a new one gets 0666 less the umask
  Private,  // 0600 whatever the umask and the replaced file's bits, from its first byte on
};

// Creates or replaces the file at path (a file-system path, as
// QFile::encodeName gives it) with exactly bytes, its permission bits set by
// access. Returns true on success. On failure returns false, leaves any
// existing file at path untouched, removes the temporary file and sets
// reason to the system's text for the error (strerror). For a private file,
// a symbolic link at path is a failure (ELOOP's text): it is neither replaced
// nor written through.
bool WriteFileSafely(const std::string& path, const std::string& bytes, std::string& reason,
                     TFileAccess access = TFileAccess::Shared);
