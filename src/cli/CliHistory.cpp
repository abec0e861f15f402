#include "CliHistory.h"

#include <sys/stat.h>

#include <vector>

#include "CliText.h"
#include "store/UJobsStore.h"

namespace {

constexpr int kListed = 20;

}  // namespace

int PrintHistory(const std::string& folder, std::ostream& out, std::ostream& err) {
  struct stat info {};
  if (::stat((folder + "/jobs.sqlite").c_str(), &info) != 0) {
    err << "korvanta-cli: no search is remembered yet (" << folder << "/jobs.sqlite)\n";
    return 0;
  }
  TStoreOpening opening = OpenJobsStore(folder);
  if (!opening.FMovedTo.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be used ("
        << opening.FProblem << "); it was moved to " << opening.FMovedTo << '\n';
  } else if (!opening.FProblem.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be opened ("
        << opening.FProblem << ")\n";
  }
  std::vector<TSearchSummary> searches;
  try {
    if (opening.FStore) searches = opening.FStore->LastSearches(kListed);
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " cannot be read (" << failure.what()
        << ")\n";
  }
  if (searches.empty()) {
    err << "korvanta-cli: no search is remembered yet\n";
    return 0;
  }
  std::vector<std::vector<std::string>> lines = {
      {"When", "City", "Keyword", "Cards", "New", "Not read"}};
  for (const TSearchSummary& search : searches) {
    std::string when = search.FStarted;
    if (when.size() > 10) when[10] = ' ';
    lines.push_back({when, OneLine(search.FCity), OneLine(search.FKeyword),
                     std::to_string(search.FCards), std::to_string(search.FNewJobs),
                     search.FNotRead});
  }
  out << AlignedColumns(lines);
  out.flush();
  return out ? 0 : 1;
}
