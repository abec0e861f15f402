/*
 * Opens the jobs store for the CLI commands and reports each problem on err behind "korvanta-cli:
 * ". OpenCliStore passes on what OpenJobsStore returns and says why; ReadCliStore opens the store
 * for reading only; ReadCliKept reads the kept searches, turning a store error into an empty
 * optional.
 */
#include "CliStore.h"

#include <sys/stat.h>

#include "CliLanguage.h"

std::unique_ptr<TJobsStore> OpenCliStore(const std::string& folder, std::ostream& err,
                                         TReadOnlyNote note) {
  TStoreOpening opening = OpenJobsStore(folder);
  // A moved store is checked first, so it is reported once, and not also as a store that could not
  // be opened.
  if (!opening.FMovedTo.empty()) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store %s could not be used (%s); it was moved to %s"), opening.FPath,
                opening.FProblem, opening.FMovedTo)
        << '\n';
  } else if (opening.FReadOnly && opening.FStore) {
    // With LeaveToTheSearch the read-only store is handed back silently.
    if (note == TReadOnlyNote::Tell) {
      err << "korvanta-cli: "
          << Said(Tr("the jobs store %s is read-only (%s): nothing in it can be changed"),
                  opening.FPath, opening.FProblem)
          << '\n';
    }
  } else if (!opening.FProblem.empty()) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store %s could not be opened (%s)"), opening.FPath, opening.FProblem)
        << '\n';
  }
  return std::move(opening.FStore);
}

TCliStoreReading ReadCliStore(const std::string& folder, const std::string& nothingYet,
                              std::ostream& err) {
  const std::string path = JobsStorePath(folder);
  // A symbolic link there, even to nothing, is refused when it is opened.
  struct stat info {};
  // lstat rather than stat: a dangling link still counts as a store that is there, so it reaches
  // OpenForReading and fails there, rather than being reported as nothing yet.
  if (::lstat(path.c_str(), &info) != 0) {
    err << "korvanta-cli: " << nothingYet << " (" << path << ")\n";
    // Null store with FFailed false: there is no store, which is not a failure.
    return {};
  }
  try {
    return {TJobsStore::OpenForReading(path), false};
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store %s cannot be read (%s)"), path, failure.what()) << '\n';
    // The store is there but unreadable: null with FFailed set, so the caller can exit with 1.
    return {nullptr, true};
  }
}

std::optional<std::vector<TKeptSearch>> ReadCliKept(TJobsStore& store, std::ostream& err) {
  try {
    return KeptSearches(store);
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: " << Said(Tr("the jobs store cannot be read (%s)"), failure.what())
        << '\n';
    return std::nullopt;
  }
}
