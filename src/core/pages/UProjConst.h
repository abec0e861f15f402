// TProjConst: the five site entry pages and the two generated pages.
#pragma once

#include <string>

class TProjConst {
 public:
  TProjConst();

  // Returns the search page (GBK, one line, no CR or LF).
  std::string SearchPageHtml() const;

  // Returns the upgrade page shown when the notice page demands an upgrade.
  std::string UpgradePageHtml() const;

  const std::string FUrl51job;
  const std::string FUrlChinahr;
  const std::string FUrlZhaopin;
  const std::string FUrl58;
  const std::string FUrlGanji;
};
