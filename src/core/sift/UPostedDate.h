// The day a job was posted, as a full date. Sites write it whole
// (2026-12-15, 2026年12月15日, 2026/12/15), without the year (12-15,
// 12月15日), or in words relative to the day they show it (今天, 刚刚,
// 3小时前, 昨天, 3天前). A date without a year is the latest one on or before
// the day of the search; words count back from the day of the search.
#pragma once

#include <string>

// Returns the posting date that siteDate (as the site wrote it, ASCII
// digits; white space around ignored) stands for, as YYYY-MM-DD:
// - 刚刚, 今天, N分钟前 and N小时前: searchDay; 昨天: the day before it;
//   前天: two days before; N天前: N days before;
// - MM-DD and M月D日: the year that puts it on or before searchDay (a 02-29
//   the latest leap year's);
// - YYYY-MM-DD, YYYY/MM/DD and YYYY年M月D日: as written.
// A time (N小时前) gives only the day. Returns an empty text when siteDate is
// none of these forms, names no valid day, or needs searchDay (YYYY-MM-DD)
// and searchDay is none.
std::string PostedDate(const std::string& siteDate, const std::string& searchDay);
