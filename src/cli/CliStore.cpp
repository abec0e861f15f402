#include "CliStore.h"

std::unique_ptr<TJobsStore> OpenCliStore(const std::string& folder, std::ostream& err) {
  TStoreOpening opening = OpenJobsStore(folder);
  if (!opening.FMovedTo.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be used ("
        << opening.FProblem << "); it was moved to " << opening.FMovedTo << '\n';
  } else if (!opening.FProblem.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be opened ("
        << opening.FProblem << ")\n";
  }
  return std::move(opening.FStore);
}

std::optional<std::vector<TKeptSearch>> ReadCliKept(TJobsStore& store, std::ostream& err) {
  try {
    return KeptSearches(store);
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store cannot be read (" << failure.what() << ")\n";
    return std::nullopt;
  }
}
