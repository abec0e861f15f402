#include "UDataFolder.h"

#include <sys/stat.h>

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
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // mkdir's mode is cut by the umask, and an older folder may be open to all.
  if (::chmod(folder.c_str(), 0700) != 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
