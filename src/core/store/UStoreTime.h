// The moments the jobs store keeps (a kept search's last run, a search's
// start, a job told of) are instants in UTC, written in ISO 8601 with a Z
// ("2026-12-17T01:00:00Z"): a program run in another time zone reads the same
// moment. Rows an earlier Korvanta wrote hold the local time without a zone
// ("2026-12-17T09:00:00"); they are read as local time. Times are shown to the
// user in local time.
#pragma once

#include <ctime>
#include <optional>
#include <string>

// Returns the instant now as the store keeps it.
std::string UtcNow();

// Returns the instant a stored time names, in seconds since the epoch; none
// for an empty or unreadable text.
std::optional<std::time_t> InstantOf(const std::string& stored);

// Returns the stored time in local time, written by format (strftime's);
// stored as it is when it cannot be read.
std::string LocalTimeOf(const std::string& stored, const char* format);

// Returns the stored time as ISO 8601 in local time with its offset from UTC
// ("2026-12-17T09:00:00+08:00"); stored as it is when it cannot be read.
std::string LocalIsoTimeOf(const std::string& stored);
