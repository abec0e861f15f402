// TPageTemplates: the two generated pages. The sites' entry pages are in the site
// table (search/USites.h).
#pragma once

#include <string>

class TPageTemplates {
 public:
  // Returns the search page (one line, no CR or LF).
  std::string SearchPageHtml() const;

  // Returns the upgrade page shown when the notice page demands an upgrade.
  std::string UpgradePageHtml() const;
};
