// TJobsStore: every job the searches have shown, kept in one SQLite file of
// the data folder (jobs.sqlite), with the searches that showed them. The
// window and korvanta-cli write the same file at once: it runs in WAL mode
// and waits up to a busy timeout for the other's write to end. One thread at
// a time may use a TJobsStore.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/UOutcomeTexts.h"
#include "store/UJobText.h"
#include "store/UStoreFiles.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

// How a job stood in the store when a search remembered it. A job is found
// when a search reads it and shown when a front end has put it before the
// user (MarkShown); only a job never shown is new.
struct TJobMark {
  // Neither the job nor the same job on another site (same company and title)
  // was shown before this search.
  bool FNew = true;
  // The day the job was first shown (YYYY-MM-DD), or the search's day when no
  // earlier search showed it.
  std::string FFirstSeen;
  std::int64_t FJob = 0;  // the job's id, for MarkShown
};

// A search as it starts.
struct TSearchValues {
  std::string FStarted;  // the instant it started, as the store keeps it (UStoreTime.h)
  std::string FCity, FKeyword;
  std::string FSites;  // the sites ticked and their page counts, e.g. "58同城 2"
};

// A search as it ended.
struct TSearchEnding {
  TSearchEnd FEnd = TSearchEnd::Finished;
  int FCards = 0;         // the cards handed to the store
  int FNewJobs = 0;       // the new jobs among them, counted as store/UNewJobs.h says
  std::string FOutcomes;  // how each site fared
  std::string FNotRead;   // the sites that could not be read or stopped early
};

// A search as --history lists it.
struct TSearchSummary {
  std::string FStarted;  // as TSearchValues::FStarted
  std::string FCity, FKeyword;
  std::string FSites;  // as TSearchValues::FSites
  int FCards = 0;
  int FNewJobs = 0;      // as TSearchEnding::FNewJobs
  std::string FNotRead;  // the sites that could not be read or stopped early
  std::string FEnded;    // SearchEndText of how it ended
};

// What kind of failure a store operation met.
enum class TStoreFault {
  Passing,  // locked, disk full, I/O, read-only, cannot open: the file is left as it is
  Damaged,  // corrupt, confirmed by PRAGMA quick_check: the file is no store any more
  Newer,    // written by a newer Korvanta: left untouched and never written
};

// A store operation failed; what() says why, in English.
class TStoreError : public std::runtime_error {
 public:
  // damaged: the file found corrupt, for a Damaged fault.
  TStoreError(const std::string& what, TStoreFault fault, std::optional<TFileId> damaged = {})
      : std::runtime_error(what), FFault(fault), FDamagedFile(damaged) {}
  TStoreFault Fault() const { return FFault; }
  // True when the file itself is corrupt (and should be moved aside).
  bool Damaged() const { return FFault == TStoreFault::Damaged; }
  // The file found corrupt; none when the fault is not Damaged.
  const std::optional<TFileId>& DamagedFile() const { return FDamagedFile; }

 private:
  TStoreFault FFault;
  std::optional<TFileId> FDamagedFile;
};

// Statements made once and kept, by their number of rows.
using TStatementCache = std::map<std::size_t, std::unique_ptr<SQLite::Statement>>;

class TJobsStore {
 public:
  // How long a write waits for another program's write to end.
  static constexpr int kBusyTimeoutMs = 5000;

  // Opens the store at path, creating it (mode 0600) or bringing an older
  // schema up to date. A symbolic link at path is refused, never followed,
  // also for the store's WAL files. vfs names an SQLite VFS; null for the
  // default one. Throws TStoreError.
  explicit TJobsStore(const std::string& path, int busyTimeoutMs = kBusyTimeoutMs,
                      const char* vfs = nullptr);

  // Opens the store at path for reading only: nothing is created, brought up
  // to date or written, also on a read-only disk; the tables an older
  // version lacks (from kept searches on) read as empty. A symbolic link at
  // path is refused. Throws TStoreError.
  static std::unique_ptr<TJobsStore> OpenForReading(const std::string& path);
  ~TJobsStore();
  TJobsStore(const TJobsStore&) = delete;
  TJobsStore& operator=(const TJobsStore&) = delete;

  // Notes a search that starts and returns its id. Throws TStoreError.
  std::int64_t BeginSearch(const TSearchValues& search);

  // Remembers the jobs of one result page of search as found on day
  // (YYYY-MM-DD), in one transaction, and returns how each stood (see
  // TJobMark). Nothing is marked shown. Throws TStoreError; nothing of the
  // page is then kept.
  std::vector<TJobMark> RememberPage(std::int64_t search, const std::vector<TJobValues>& jobs,
                                     const std::string& day);

  // Marks every job search has remembered so far as shown on day, where it
  // was not shown before. Throws TStoreError.
  void MarkShown(std::int64_t search, const std::string& day);

  // Marks the jobs (ids from TJobMark::FJob) as shown by search on day, where
  // they were not shown before, in one transaction. Throws TStoreError.
  void MarkShown(std::int64_t search, const std::vector<std::int64_t>& jobs,
                 const std::string& day);

  // Notes how search ended. Throws TStoreError.
  void EndSearch(std::int64_t search, const TSearchEnding& ending);

  // Returns the last count searches, the newest first. Throws TStoreError.
  std::vector<TSearchSummary> LastSearches(int count);

  // Returns the number of jobs kept. Throws TStoreError.
  std::int64_t JobCount();

  // The schema version this program writes (PRAGMA user_version).
  static int SchemaVersion();

  // True once an operation has met corruption confirmed by PRAGMA
  // quick_check: the store is of no more use and its file should be moved
  // aside (ReplaceDamagedStore).
  bool FoundDamage() const { return FFoundDamage; }

  // The store's file.
  const std::string& Path() const { return FPath; }

  // True when the store was opened for reading only (OpenForReading): every
  // write fails.
  bool ReadOnly() const { return FReadOnly; }

  // The file this store has open, as it was at path when it was opened;
  // none when it could not be told.
  const std::optional<TFileId>& File() const { return FFile; }

  // Returns the store's connection, for the store modules whose tables live
  // in the same file (store/UKeptSearches.h, store/UJobStatus.h).
  SQLite::Database& Database() { return *FDb; }
  // Returns failure (of SQLite result code code) as a TStoreError,
  // confirming corruption first.
  TStoreError Failure(const std::exception& failure, int code);

 private:
  struct TReading {};
  TJobsStore(const std::string& path, TReading);

  std::string FPath;
  std::optional<TFileId> FFile;
  int FVersion = 0;  // the file's schema version
  bool FReadOnly = false;
  bool FFoundDamage = false;
  std::unique_ptr<SQLite::Database> FDb;
  // The statements of RememberPage: the jobs upsert and the sightings insert.
  TStatementCache FUpserts, FSightings;
};

// Returns the path of the jobs store file of the data folder folder.
std::string JobsStorePath(const std::string& folder);

// The store of a data folder as a program run gets it.
struct TStoreOpening {
  std::unique_ptr<TJobsStore> FStore;  // none: the store is left out
  std::string FPath;                   // the store's file
  std::string FMovedTo;  // where a damaged store was moved before a fresh one was made
  std::string FProblem;  // why it was moved aside, read only or left out; empty when all went well
  TStoreFault FFault = TStoreFault::Passing;  // what kind of failure FProblem is
  // The store may not be written (FProblem says why): FStore, when there is
  // one, was opened for reading only and refuses every write.
  bool FReadOnly = false;
};

// Opens folder/jobs.sqlite, making folder private (0700) when it is made. A
// corrupt file (confirmed by PRAGMA quick_check) is moved aside
// (ReplaceDamagedStore); a store that may not be written (a read-only disk,
// its or its folder's owner write right taken away) is opened for reading
// only; a store that cannot be opened for any other reason (locked, disk
// full, a symbolic link at its path, made by a newer version) is left as it
// is and left out.
TStoreOpening OpenJobsStore(const std::string& folder,
                            int busyTimeoutMs = TJobsStore::kBusyTimeoutMs);

// Moves the damaged store file damaged, found at path, aside with its WAL
// files and makes a fresh store there; problem says what was wrong with it.
// Programs doing so at once take turns: the file is moved only while it is
// still at path, under a name of its own (never over another file), so it is
// moved once and never lost; a program that finds it moved already opens
// the fresh store quietly.
TStoreOpening ReplaceDamagedStore(const std::string& path, const std::string& problem,
                                  const TFileId& damaged,
                                  int busyTimeoutMs = TJobsStore::kBusyTimeoutMs);

// Returns the local time now as YYYY-MM-DDTHH:MM:SS.
std::string LocalTimeNow();
