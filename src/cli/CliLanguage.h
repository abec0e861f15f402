// The language of korvanta-cli's messages to a person: English, or the
// translation the user's locale asks for (gettext, text domain
// "korvanta-cli"). What scripts read (json, csv, events, --list-sites) is
// never translated.
#pragma once

#include <cstdio>
#include <string>

// Takes the locale from the environment (LC_ALL, LC_MESSAGES, LANG and
// LANGUAGE), numbers excepted: they stay as the C locale writes them. The
// translations are looked for in the locale folder at the place relative to
// the program where an installed tree has it (bin/../share/locale), which the
// build tree mirrors; messages stay English when none is found there.
void StartCliLanguage();

// Returns the translation of english (UTF-8), or english itself.
const char* Tr(const char* english);

// Returns the translation of one (for n of 1) or many (otherwise), by the
// plural rule of the language: either is filled in with n by the caller.
const char* TrN(const char* one, const char* many, unsigned long n);

namespace cli_language_detail {
inline const char* CText(const std::string& text) {
  return text.c_str();
}
inline const char* CText(const char* text) {
  return text;
}
}  // namespace cli_language_detail

// Returns format (printf's, with %s or %N$s only) filled in with values in
// turn: a translation may put them in another order.
template <typename... TText>
std::string Said(const char* format, const TText&... values) {
  using cli_language_detail::CText;
  const int size = std::snprintf(nullptr, 0, format, CText(values)...);
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, CText(values)...);
  return text;
}
