// What the window's status line says about the sites of a search, beside the
// worker's status texts: that a site is being contacted, and after the search
// which sites could not be read and why.
#pragma once

#include <string>
#include <vector>

#include "search/USiteOutcome.h"

class TStatusLine;

// Shows in status that site's city list is being fetched.
void ShowSiteContact(TStatusLine& status, const std::string& site);

// Leaves in status a plain summary of the sites of outcomes that
// could not be read or stopped early; when every site was read the line
// stays as the search left it.
void ShowOutcomeSummary(TStatusLine& status, const std::vector<TSiteOutcome>& outcomes);
