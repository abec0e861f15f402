// Writing a file so that a failure never leaves a truncated file or destroys
// the file that was there: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target.
#pragma once

#include <string>

// Creates or replaces the file at path (a file-system path, as
// QFile::encodeName gives it) with exactly bytes. A replaced file keeps its
// permission bits; a new one gets 0666 less the umask. Returns true on
// success. On failure returns false, leaves any existing file at path
// untouched, removes the temporary file and sets reason to the system's text
// for the error (strerror).
bool WriteFileSafely(const std::string& path, const std::string& bytes, std::string& reason);
