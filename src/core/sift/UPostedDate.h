// The day a job was posted, as a full date. Sites write it either whole
// (2026-12-15) or without the year (12-15); a date without a year is the
// latest one on or before the day of the search.
#pragma once

#include <string>

// Returns the posting date that siteDate (as the site wrote it, ASCII digits
// and '-', white space around ignored) stands for, as YYYY-MM-DD: a MM-DD
// date takes the year that puts it on or before searchDay (YYYY-MM-DD; a
// 02-29 the latest leap year's), a YYYY-MM-DD date stays. Returns an empty
// text when siteDate is no valid date of either form or searchDay is none.
std::string PostedDate(const std::string& siteDate, const std::string& searchDay);
