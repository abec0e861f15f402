// korvanta-cli --history: the last searches the jobs store remembers.
#pragma once

#include <ostream>
#include <string>

// Writes the last searches of the jobs store in folder to out as aligned
// columns (when, city, keyword, cards, new cards, sites not read), the
// newest first; a store problem goes to err. Returns the exit status: 0, or
// 1 when the list could not be written.
int PrintHistory(const std::string& folder, std::ostream& out, std::ostream& err);
