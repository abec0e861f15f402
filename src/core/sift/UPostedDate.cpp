#include "UPostedDate.h"

#include <cstdio>

namespace {

struct TDay {
  int FYear = 0, FMonth = 0, FDay = 0;
};

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValid(const TDay& day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day.FYear < 1 || day.FMonth < 1 || day.FMonth > 12 || day.FDay < 1) return false;
  const int last = kDays[day.FMonth - 1] + (day.FMonth == 2 && IsLeap(day.FYear) ? 1 : 0);
  return day.FDay <= last;
}

// Reads exactly count digits of text at at into value.
bool ReadDigits(const std::string& text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Reads YYYY-MM-DD (withYear) or MM-DD, the whole of text.
bool ReadDay(const std::string& text, bool withYear, TDay& day) {
  std::size_t at = 0;
  if (withYear) {
    if (text.size() != 10 || !ReadDigits(text, 0, 4, day.FYear) || text[4] != '-') return false;
    at = 5;
  } else if (text.size() != 5) {
    return false;
  }
  return ReadDigits(text, at, 2, day.FMonth) && text[at + 2] == '-' &&
         ReadDigits(text, at + 3, 2, day.FDay);
}

std::string Trimmed(const std::string& text) {
  const char* const kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string DayText(const TDay& day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.FYear, day.FMonth, day.FDay);
  return text;
}

}  // namespace

std::string PostedDate(const std::string& siteDate, const std::string& searchDay) {
  const std::string text = Trimmed(siteDate);
  TDay day;
  if (ReadDay(text, true, day)) return IsValid(day) ? DayText(day) : std::string();
  TDay today;
  if (!ReadDay(text, false, day) || !ReadDay(searchDay, true, today) || !IsValid(today)) {
    return std::string();
  }
  const bool laterInYear =
      day.FMonth > today.FMonth || (day.FMonth == today.FMonth && day.FDay > today.FDay);
  day.FYear = today.FYear - (laterInYear ? 1 : 0);
  // Only 02-29 is valid in some years and not others: it goes back to a
  // leap year, at most eight years away.
  for (int back = 0; back < 8 && !IsValid(day); ++back) --day.FYear;
  return IsValid(day) ? DayText(day) : std::string();
}
