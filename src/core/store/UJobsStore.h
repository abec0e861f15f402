// TJobsStore: every job the searches have shown, kept in one SQLite file of
// the data folder (jobs.sqlite), with the searches that showed them. The
// window and korvanta-cli write the same file at once: it runs in WAL mode
// and waits up to a busy timeout for the other's write to end. One thread at
// a time may use a TJobsStore.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/UJobText.h"

namespace SQLite {
class Database;
class Exception;
class Statement;
}  // namespace SQLite

// How a job stood in the store when a search remembered it.
struct TJobMark {
  bool FNew = true;        // no earlier search had shown the job
  std::string FFirstSeen;  // the day it was first shown, YYYY-MM-DD
};

// A search as it starts.
struct TSearchValues {
  std::string FStarted;  // local time, ISO 8601 (YYYY-MM-DDTHH:MM:SS)
  std::string FCity, FKeyword;
  std::string FSites;  // the sites ticked and their page counts, e.g. "58同城 2"
};

// A search as --history lists it.
struct TSearchSummary {
  std::string FStarted, FCity, FKeyword;
  int FCards = 0;
  int FNewCards = 0;
  std::string FNotRead;  // the sites that could not be read or stopped early
};

// A store operation failed; what() says why, in English.
class TStoreError : public std::runtime_error {
 public:
  TStoreError(const std::string& what, bool damaged)
      : std::runtime_error(what), FDamaged(damaged) {}
  // True when the file itself is no store this program can use (corrupt,
  // unreadable, of a newer version); false for a lock, a full disk and the
  // like, which pass.
  bool Damaged() const { return FDamaged; }

 private:
  bool FDamaged;
};

// Returns the store error of a failed SQLite call: damaged when its result
// code says the file is no database this program can use.
TStoreError StoreError(const SQLite::Exception& failure);

// Statements made once and kept, by their number of rows.
using TStatementCache = std::map<std::size_t, std::unique_ptr<SQLite::Statement>>;

class TJobsStore {
 public:
  // How long a write waits for another program's write to end.
  static constexpr int kBusyTimeoutMs = 5000;

  // Opens the store at path, creating it (mode 0600) or bringing an older
  // schema up to date. vfs names an SQLite VFS; null for the default one.
  // Throws TStoreError.
  explicit TJobsStore(const std::string& path, int busyTimeoutMs = kBusyTimeoutMs,
                      const char* vfs = nullptr);
  ~TJobsStore();
  TJobsStore(const TJobsStore&) = delete;
  TJobsStore& operator=(const TJobsStore&) = delete;

  // Notes a search that starts and returns its id. Throws TStoreError.
  std::int64_t BeginSearch(const TSearchValues& search);

  // Remembers the jobs of one result page of search, seen on day
  // (YYYY-MM-DD), in one transaction, and returns how each stood: new when
  // no other search had shown it. Throws TStoreError; nothing of the page is
  // then kept.
  std::vector<TJobMark> RememberPage(std::int64_t search, const std::vector<TJobValues>& jobs,
                                     const std::string& day);

  // Notes how search ended: its card counts, how each site fared and the
  // sites not read. Throws TStoreError.
  void EndSearch(std::int64_t search, int cards, int newCards, const std::string& outcomes,
                 const std::string& notRead);

  // Returns the last count searches, the newest first. Throws TStoreError.
  std::vector<TSearchSummary> LastSearches(int count);

  // Returns the number of jobs kept. Throws TStoreError.
  std::int64_t JobCount();

  // The schema version this program writes (PRAGMA user_version).
  static int SchemaVersion();

  // Returns the connection, for the modules that keep tables of their own
  // in the store.
  SQLite::Database& Connection() { return *FDb; }

 private:
  std::unique_ptr<SQLite::Database> FDb;
  // The statements of RememberPage: the jobs upsert and the sightings insert.
  TStatementCache FUpserts, FSightings;
};

// The store of a data folder as a program run gets it.
struct TStoreOpening {
  std::unique_ptr<TJobsStore> FStore;  // none: the store is left out
  std::string FPath;                   // the store's file
  std::string FMovedTo;  // where a damaged store was moved before a fresh one was made
  std::string FProblem;  // why it was moved aside or left out; empty when all went well
};

// Opens folder/jobs.sqlite, making folder private (0700). A file that is no
// usable store is renamed with a time stamp (never deleted) and a fresh store
// made in its place; a store that cannot be opened for any other reason
// (locked, disk full, folder not writable) is left out.
TStoreOpening OpenJobsStore(const std::string& folder,
                            int busyTimeoutMs = TJobsStore::kBusyTimeoutMs);

// Returns the local time now as YYYY-MM-DDTHH:MM:SS.
std::string LocalTimeNow();
