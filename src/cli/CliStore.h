// The jobs store as korvanta-cli's commands that read or change it open it
// (--history and the kept searches), with what went wrong told on standard
// error.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "store/UJobsStore.h"
#include "store/UKeptSearches.h"

// Whether opening the jobs store tells that it may not be written.
enum class TReadOnlyNote {
  Tell,
  LeaveToTheSearch,  // the run's search tells it (TCliHost::StoreNotes)
};

// Opens the jobs store of folder. A store that had to be moved aside, is
// read-only (as note says) or could not be opened is told on err; the
// result is then the fresh store, the store opened for reading only
// (TJobsStore::ReadOnly), or null.
std::unique_ptr<TJobsStore> OpenCliStore(const std::string& folder, std::ostream& err,
                                         TReadOnlyNote note = TReadOnlyNote::Tell);

// The jobs store as a command that only lists opens it.
struct TCliStoreReading {
  std::unique_ptr<TJobsStore> FStore;  // null when there is none or it cannot be read
  bool FFailed = false;                // the store is there but cannot be read
};

// Opens the jobs store of folder for reading only, never changing it. No
// store yet is said on err with nothing as what is remembered; a store that
// cannot be read is said on err and failed.
TCliStoreReading ReadCliStore(const std::string& folder, const std::string& nothingYet,
                              std::ostream& err);

// Returns the kept searches of store; none when the store cannot be read,
// which is told on err.
std::optional<std::vector<TKeptSearch>> ReadCliKept(TJobsStore& store, std::ostream& err);
