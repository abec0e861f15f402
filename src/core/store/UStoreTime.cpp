/*
 * Writes and reads the store's instants. UtcNow writes "YYYY-MM-DDTHH:MM:SSZ". InstantOf reads
 * that, or the same text without Z as local time. The LocalTime functions show a stored instant in
 * the local zone and give back the stored text unchanged when it cannot be read.
 */
#include "UStoreTime.h"

#include <cstdio>

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::optional<std::time_t> InstantOf(const std::string& stored) {
  std::tm when{};
  int used = 0;
  // %n records how many characters the six fields used, so whatever follows them can be checked as
  // the zone.
  if (std::sscanf(stored.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &when.tm_year, &when.tm_mon,
                  &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &used) != 6) {
    return std::nullopt;
  }
  const std::string zone = stored.substr(static_cast<std::size_t>(used));
  if (zone != "Z" && !zone.empty()) return std::nullopt;
  // Seconds may reach 60 for a leap second. Days are not checked against the month.
  if (when.tm_mon < 1 || when.tm_mon > 12 || when.tm_mday < 1 || when.tm_mday > 31 ||
      when.tm_hour > 23 || when.tm_min > 59 || when.tm_sec > 60) {
    return std::nullopt;
  }
  when.tm_year -= 1900;
  when.tm_mon -= 1;
  if (zone == "Z") return timegm(&when);
  // -1 lets mktime decide whether daylight saving applies.
  when.tm_isdst = -1;
  const std::time_t local = std::mktime(&when);
  if (local == static_cast<std::time_t>(-1)) return std::nullopt;
  return local;
}

std::string LocalTimeOf(const std::string& stored, const char* format) {
  const std::optional<std::time_t> instant = InstantOf(stored);
  if (!instant) return stored;
  std::tm local{};
  localtime_r(&*instant, &local);
  char text[64];
  if (std::strftime(text, sizeof text, format, &local) == 0) return stored;
  return text;
}

std::string LocalIsoTimeOf(const std::string& stored) {
  if (!InstantOf(stored)) return stored;
  // strftime writes the offset as +0800; ISO 8601's extended form is +08:00.
  std::string text = LocalTimeOf(stored, "%Y-%m-%dT%H:%M:%S%z");
  // The colon goes before the last two characters: "+0800" becomes "+08:00".
  text.insert(text.size() - 2, ":");
  return text;
}
