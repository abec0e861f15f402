#include "UDataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string DataFolder() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/Korvanta";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.local/share/Korvanta";
}

bool MakePrivateFolder(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no data folder (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) == 0) {
      // mkdir's mode is cut by the umask. The folder just made is changed
      // through a handle on it, never through a link put in its place.
      const int fd = ::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool made = fd >= 0 && ::fchmod(fd, 0700) == 0;
      if (fd >= 0) ::close(fd);
      if (!made) {
        error = part + ": " + std::strerror(errno);
        return false;
      }
    } else if (errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // A folder that was there keeps the rights its owner gave it.
  struct stat info {};
  const int failure = ::stat(folder.c_str(), &info) != 0 ? errno
                      : S_ISDIR(info.st_mode)            ? 0
                                                         : ENOTDIR;
  if (failure != 0) {
    error = folder + ": " + std::strerror(failure);
    return false;
  }
  return true;
}
