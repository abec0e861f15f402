// korvanta-cli --history: the last searches the jobs store remembers.
#pragma once

#include <ostream>
#include <string>

#include "CliArgs.h"

// Writes the last searches of the jobs store in folder to out, the newest
// first: as aligned columns (when, city, keyword, cards, new jobs, how the
// search ended, the sites and their page counts, the sites not read), or
// with format json as an array of objects ("when", "city", "keyword",
// "sites": [{"site", "pages"}], "cards", "new", "ended", "not_read"). The
// store is only read, never changed, so a read-only one is listed too; a
// store problem goes to err. Returns the exit status: 0, or 1 when the list
// could not be written.
int PrintHistory(const std::string& folder, TCliFormat format, std::ostream& out,
                 std::ostream& err);
