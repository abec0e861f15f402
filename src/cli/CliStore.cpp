#include "CliStore.h"

#include <sys/stat.h>

std::unique_ptr<TJobsStore> OpenCliStore(const std::string& folder, std::ostream& err,
                                         TReadOnlyNote note) {
  TStoreOpening opening = OpenJobsStore(folder);
  if (!opening.FMovedTo.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be used ("
        << opening.FProblem << "); it was moved to " << opening.FMovedTo << '\n';
  } else if (opening.FReadOnly && opening.FStore) {
    if (note == TReadOnlyNote::Tell)
      err << "korvanta-cli: the jobs store " << opening.FPath << " is read-only ("
          << opening.FProblem << "): nothing in it can be changed\n";
  } else if (!opening.FProblem.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be opened ("
        << opening.FProblem << ")\n";
  }
  return std::move(opening.FStore);
}

TCliStoreReading ReadCliStore(const std::string& folder, const std::string& nothingYet,
                              std::ostream& err) {
  const std::string path = JobsStorePath(folder);
  // A symbolic link there, even to nothing, is refused when it is opened.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    err << "korvanta-cli: " << nothingYet << " (" << path << ")\n";
    return {};
  }
  try {
    return {TJobsStore::OpenForReading(path), false};
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store " << path << " cannot be read (" << failure.what()
        << ")\n";
    return {nullptr, true};
  }
}

std::optional<std::vector<TKeptSearch>> ReadCliKept(TJobsStore& store, std::ostream& err) {
  try {
    return KeptSearches(store);
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store cannot be read (" << failure.what() << ")\n";
    return std::nullopt;
  }
}
