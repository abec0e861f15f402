// What korvanta-cli says about the sites after a search: one line per site
// that was not plainly read, and the exit status those outcomes give.
#pragma once

#include <string>
#include <vector>

#include "search/USiteOutcome.h"

// Returns the standard-error line (without a line end) for outcome of a
// search in city, e.g. "中华英才: could not be read: the city list
// http://www.chinahr.com/ answered HTTP 503"; empty for a site that was read.
std::string OutcomeLine(const TSiteOutcome& outcome, const std::string& city);

// Returns 3 when some site could not be read or stopped early, else 0: a
// city that a site does not list is the user's input, not a failure.
int OutcomeExitStatus(const std::vector<TSiteOutcome>& outcomes);
