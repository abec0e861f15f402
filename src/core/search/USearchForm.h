// The search form check, shared by the window and korvanta-cli: the same
// tests in the same order, with the same status-line messages.
#pragma once

#include <string>

#include "search/USearchHost.h"
#include "search/USites.h"

// What the search form holds: the two inputs as typed (not trimmed) and,
// per site in the order of Sites(), its checkbox and the text of its
// page-count input.
struct TSearchForm {
  std::string FCity, FKeyword;
  bool FChecked[kSiteCount] = {};
  std::string FCounts[kSiteCount];
};

// Returns true and fills the request's city, keyword and page counts; or false
// with the status-line message of the first failing test, the request
// then holding what was stored before that test. The city and the keyword are
// stored as typed; a site not ticked gets the count 0.
bool CheckSearchForm(const TSearchForm& form, TSearchRequest& request, std::string& message);

// Returns the form that CheckSearchForm turns into request: its city and
// keyword, each site with a page count ticked with it, the others unticked
// with an empty count.
TSearchForm FormOf(const TSearchRequest& request);
