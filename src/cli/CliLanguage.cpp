#include "CliLanguage.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>

namespace {

constexpr const char* kTextDomain = "korvanta-cli";

// Returns the folder of the running program, or "" when it cannot be told.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::string();
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

void StartCliLanguage() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  const std::string folder = ProgramFolder();
  if (!folder.empty()) {
    ::bindtextdomain(kTextDomain, (folder + "/" KORVANTA_LOCALE_FROM_PROGRAM).c_str());
  }
  // The messages are written as UTF-8 whatever the locale's own charset.
  ::bind_textdomain_codeset(kTextDomain, "UTF-8");
  ::textdomain(kTextDomain);
}

const char* Tr(const char* english) {
  return ::gettext(english);
}

const char* TrN(const char* one, const char* many, unsigned long n) {
  return ::ngettext(one, many, n);
}
