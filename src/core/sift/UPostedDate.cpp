#include "UPostedDate.h"

#include <cstdio>
#include <string>
#include <vector>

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

// Returns the number of days from 1970-01-01 to day (proleptic Gregorian).
long DaysOf(const TDay& day) {
  const long year = day.FYear - (day.FMonth <= 2 ? 1 : 0);
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (day.FMonth + (day.FMonth > 2 ? -3 : 9)) + 2) / 5 + day.FDay - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Returns the day that is days after 1970-01-01; the inverse of DaysOf.
TDay DayOf(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shiftedMonth = (5 * dayOfYear + 2) / 153;
  TDay day;
  day.FDay = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  day.FMonth = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  day.FYear = static_cast<int>(yearOfEra + era * 400 + (day.FMonth <= 2 ? 1 : 0));
  return day;
}

std::string DayText(const TDay& day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.FYear, day.FMonth, day.FDay);
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A date text cut into runs of ASCII digits and runs of anything else. No
// byte of a longer UTF-8 character is an ASCII digit, so a cut never splits one.
std::vector<std::string> Runs(const std::string& text) {
  std::vector<std::string> runs;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && IsDigit(text[end]) == IsDigit(text[at])) ++end;
    runs.push_back(text.substr(at, end - at));
    at = end;
  }
  return runs;
}

// What a number of a date form stands for.
enum class TSlot { Year, Month, Day, DaysBack, Time };

// One run of a date form: either a number of FMinDigits to FMaxDigits digits
// or the text FWord exactly.
struct TPart {
  TSlot FSlot = TSlot::Time;
  std::size_t FMinDigits = 0, FMaxDigits = 0;
  std::string FWord;
};

TPart Number(TSlot slot, std::size_t minDigits, std::size_t maxDigits) {
  return TPart{slot, minDigits, maxDigits, std::string()};
}

TPart Word(const char* word) {
  return TPart{TSlot::Time, 0, 0, word};
}

// A way sites write a date: its runs, and the days it stands before the day
// of the search when it names no month (added to a TSlot::DaysBack number).
struct TForm {
  std::vector<TPart> FParts;
  int FDaysBack = 0;
};

// What a text read as a form says.
struct TReading {
  TDay FDay;
  bool FHasYear = false, FHasMonth = false;
  long FDaysBack = 0;
};

const TForm& DashedDate() {
  static const TForm form{{Number(TSlot::Year, 4, 4), Word("-"), Number(TSlot::Month, 2, 2),
                           Word("-"), Number(TSlot::Day, 2, 2)}};
  return form;
}

const std::vector<TForm>& Forms() {
  static const std::vector<TForm> forms = [] {
    const TPart year = Number(TSlot::Year, 4, 4), month = Number(TSlot::Month, 2, 2),
                day = Number(TSlot::Day, 2, 2), shortMonth = Number(TSlot::Month, 1, 2),
                shortDay = Number(TSlot::Day, 1, 2), count = Number(TSlot::Time, 1, 4),
                daysBack = Number(TSlot::DaysBack, 1, 4);
    return std::vector<TForm>{
        {{Word("刚刚")}},
        {{Word("今天")}},
        {{count, Word("分钟前")}},
        {{count, Word("小时前")}},
        {{Word("昨天")}, 1},
        {{Word("前天")}, 2},
        {{daysBack, Word("天前")}},
        {{month, Word("-"), day}},
        {{shortMonth, Word("月"), shortDay, Word("日")}},
        DashedDate(),
        {{year, Word("/"), month, Word("/"), day}},
        {{year, Word("年"), shortMonth, Word("月"), shortDay, Word("日")}},
    };
  }();
  return forms;
}

// Reads runs as form, the whole of them.
bool Read(const std::vector<std::string>& runs, const TForm& form, TReading& reading) {
  if (runs.size() != form.FParts.size()) return false;
  reading = TReading();
  reading.FDaysBack = form.FDaysBack;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TPart& part = form.FParts[i];
    const std::string& run = runs[i];
    if (part.FMaxDigits == 0) {
      if (run != part.FWord) return false;
      continue;
    }
    if (!IsDigit(run[0]) || run.size() < part.FMinDigits || run.size() > part.FMaxDigits) {
      return false;
    }
    const int value = std::stoi(run);
    switch (part.FSlot) {
      case TSlot::Year:
        reading.FDay.FYear = value;
        reading.FHasYear = true;
        break;
      case TSlot::Month:
        reading.FDay.FMonth = value;
        reading.FHasMonth = true;
        break;
      case TSlot::Day:
        reading.FDay.FDay = value;
        break;
      case TSlot::DaysBack:
        reading.FDaysBack += value;
        break;
      case TSlot::Time:
        break;
    }
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const char* const kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The latest day of month.FMonth and month.FDay on or before today.
TDay LatestOnOrBefore(TDay day, const TDay& today) {
  const bool laterInYear =
      day.FMonth > today.FMonth || (day.FMonth == today.FMonth && day.FDay > today.FDay);
  day.FYear = today.FYear - (laterInYear ? 1 : 0);
  // Only 02-29 is valid in some years and not others: it goes back to a
  // leap year, at most eight years away.
  for (int back = 0; back < 8 && !IsValid(day); ++back) --day.FYear;
  return day;
}

}  // namespace

std::string PostedDate(const std::string& siteDate, const std::string& searchDay) {
  const std::vector<std::string> runs = Runs(Trimmed(siteDate));
  for (const TForm& form : Forms()) {
    TReading reading;
    if (!Read(runs, form, reading)) continue;
    TDay day = reading.FDay;
    if (!reading.FHasYear) {
      TReading today;
      if (!Read(Runs(searchDay), DashedDate(), today) || !IsValid(today.FDay)) return std::string();
      day = reading.FHasMonth ? LatestOnOrBefore(day, today.FDay)
                              : DayOf(DaysOf(today.FDay) - reading.FDaysBack);
    }
    return IsValid(day) ? DayText(day) : std::string();
  }
  return std::string();
}
