#include "UJobsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "store/UDataFolder.h"

namespace {

// Each step brings the schema from version i to i + 1, in one transaction.
const char* const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE searches ("
    "  id INTEGER PRIMARY KEY,"
    "  started TEXT NOT NULL,"
    "  city TEXT NOT NULL,"
    "  keyword TEXT NOT NULL,"
    "  sites TEXT NOT NULL,"
    "  outcomes TEXT NOT NULL DEFAULT '',"
    "  not_read TEXT NOT NULL DEFAULT '',"
    "  cards INTEGER NOT NULL DEFAULT 0,"
    "  new_cards INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE jobs ("
    "  id INTEGER PRIMARY KEY,"
    "  site TEXT NOT NULL,"
    "  url TEXT NOT NULL,"
    "  title TEXT NOT NULL,"
    "  company TEXT NOT NULL,"
    "  date TEXT NOT NULL,"
    "  first_seen TEXT NOT NULL,"
    "  last_seen TEXT NOT NULL,"
    "  first_search INTEGER NOT NULL REFERENCES searches(id),"
    "  last_search INTEGER NOT NULL REFERENCES searches(id),"
    "  UNIQUE (site, url));"
    "CREATE TABLE sightings ("
    "  search INTEGER NOT NULL REFERENCES searches(id),"
    "  job INTEGER NOT NULL REFERENCES jobs(id),"
    "  PRIMARY KEY (search, job)) WITHOUT ROWID;",
    // 1 -> 2: a job is found by a search and shown by a front end apart; the
    // jobs an older program kept were shown by it. New counts are of distinct
    // jobs, and each search says how it ended.
    "ALTER TABLE jobs ADD COLUMN first_shown TEXT;"
    "ALTER TABLE jobs ADD COLUMN first_shown_search INTEGER REFERENCES searches(id);"
    "UPDATE jobs SET first_shown = first_seen, first_shown_search = first_search;"
    "CREATE INDEX jobs_by_company_title ON jobs (company, title);"
    "ALTER TABLE searches RENAME COLUMN new_cards TO new_jobs;"
    "ALTER TABLE searches ADD COLUMN ended TEXT NOT NULL DEFAULT 'interrupted';"
    "UPDATE searches SET ended = 'finished' WHERE outcomes <> '';",
    // 2 -> 3: kept searches and the jobs the watch told about (store/UKeptSearches.cpp)
    "CREATE TABLE kept_searches ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE,"
    "  city TEXT NOT NULL,"
    "  keyword TEXT NOT NULL,"
    "  last_run TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE kept_search_pages ("
    "  kept INTEGER NOT NULL REFERENCES kept_searches(id),"
    "  site TEXT NOT NULL,"
    "  pages INTEGER NOT NULL,"
    "  PRIMARY KEY (kept, site)) WITHOUT ROWID;"
    "CREATE TABLE told_jobs ("
    "  site TEXT NOT NULL,"
    "  url TEXT NOT NULL,"
    "  told TEXT NOT NULL,"
    "  PRIMARY KEY (site, url)) WITHOUT ROWID;",
    // 3 -> 4: where the user stands with a job, and every change of it
    // (store/UJobStatus.cpp)
    "CREATE TABLE job_status ("
    "  job INTEGER PRIMARY KEY REFERENCES jobs(id),"
    "  status TEXT NOT NULL,"
    "  changed TEXT NOT NULL,"
    "  note TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE status_changes ("
    "  id INTEGER PRIMARY KEY,"
    "  job INTEGER NOT NULL REFERENCES jobs(id),"
    "  status TEXT NOT NULL,"
    "  changed TEXT NOT NULL);"
    "CREATE INDEX status_changes_job ON status_changes (job);",
    // 4 -> 5: how the user sifts the cards (USiftSettings.h)
    "CREATE TABLE block_words ("
    "  id INTEGER PRIMARY KEY,"
    "  word TEXT NOT NULL UNIQUE);"
    "CREATE TABLE sift_switches ("
    "  name TEXT PRIMARY KEY,"
    "  is_on INTEGER NOT NULL);",
};
constexpr int kVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// From this step on each step only makes tables, and their indexes.
constexpr int kTablesOnlyFrom = 2;

// Returns step (from kTablesOnlyFrom on) making its tables as temporary
// tables of the connection: a store read as it is, at an older version,
// then reads them as empty, and its file is not changed.
std::string AsTemporaryTables(const char* step) {
  const std::string table = "CREATE TABLE ";
  std::string temporary = step;
  for (std::size_t at = temporary.find(table); at != std::string::npos;
       at = temporary.find(table, at + table.size())) {
    temporary.insert(at + std::string("CREATE ").size(), "TEMP ");
  }
  return temporary;
}

// The result codes that say the file may be no database any more.
bool MayBeDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Returns true when PRAGMA quick_check, on a connection of its own, finds the
// store at path damaged (or cannot read it as a database at all).
bool ConfirmedDamage(const std::string& path) {
  try {
    SQLite::Database db(ResolvedFolderPath(path), SQLite::OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
    // Closing must not write the WAL into the store, nor remove a WAL by
    // its name, which may by then be a fresh store's.
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    SQLite::Statement check(db, "PRAGMA quick_check");
    while (check.executeStep()) {
      if (check.getColumn(0).getString() != "ok") return true;
    }
    return false;
  } catch (const SQLite::Exception& failure) {
    return MayBeDamage(failure.getErrorCode());
  }
}

// Opens the store's file at path (creating it with mode 0600 when missing
// and writable is set) without following a symbolic link there, and returns
// its descriptor; -1 when it cannot, SQLite's open then saying why. Throws
// TStoreError for a symbolic link.
int OpenStoreFile(const std::string& path, bool writable) {
  const int fd = writable ? ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)
                          : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) throw TStoreError(SymlinkRefusal(path), TStoreFault::Passing);
  return fd;
}

// Opens the SQLite database at path with flags, never through a symbolic
// link at path (the folder's links are resolved first); file is then the
// file opened, none when it cannot be told. Throws SQLite::Exception, or
// TStoreError when path is a symbolic link or keeps being replaced meanwhile.
std::unique_ptr<SQLite::Database> OpenDatabase(const std::string& path, const std::string& name,
                                               int flags, bool writable, int busyTimeoutMs,
                                               const std::string& vfs,
                                               std::optional<TFileId>& file) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = OpenStoreFile(path, writable);
    file = fd >= 0 ? FileIdOf(fd) : std::nullopt;
    if (writable && fd >= 0) {
      // SQLite gives its WAL files the mode of the store; an older file may
      // have been open to others.
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ::fchmod(fd, 0600);
    }
    auto db =
        std::make_unique<SQLite::Database>(name, flags | SQLITE_OPEN_NOFOLLOW, busyTimeoutMs, vfs);
    // The file opened above was still at path after SQLite's open: that is
    // the file SQLite has (an inode is never reused while it is open).
    const bool same = !file || FileIdAt(path) == file;
    if (fd >= 0) ::close(fd);
    if (same) return db;
  }
  throw TStoreError(path + " was replaced while it was opened", TStoreFault::Passing);
}

// The message of a store written by a newer program.
std::string NewerMessage(int version) {
  return "the store was made by a newer version of Korvanta (schema " + std::to_string(version) +
         ", this one knows " + std::to_string(kVersion) + ")";
}

std::string TimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// A job's identity as one key: its site and URL.
std::string Identity(const std::string& site, const std::string& url) {
  return site + '\0' + url;
}

// The parameters of one row of the jobs upsert and of the sightings insert.
constexpr std::size_t kUpsertPerJob = 9;
constexpr std::size_t kSightingPerJob = 2;

// Returns count copies of row joined by ", ".
std::string Rows(const char* row, std::size_t count) {
  std::string rows;
  for (std::size_t i = 0; i < count; ++i) rows += (i == 0 ? "" : ", ") + std::string(row);
  return rows;
}

// The most rows of one statement: a larger one saves little more and takes
// memory as long as it is kept.
constexpr std::size_t kMostRows = 256;

// The most statements of one kind kept. A site's result pages but the last
// have one length, so a few lengths recur search after search.
constexpr std::size_t kKeptLengths = 16;

// Returns the statement of rows rows from cache, made by sql(rows) unless
// kept, reset for new values.
SQLite::Statement& Cached(SQLite::Database& db, TStatementCache& cache, std::size_t rows,
                          std::string (*sql)(std::size_t rows)) {
  auto found = cache.find(rows);
  if (found == cache.end()) {
    if (cache.size() >= kKeptLengths) cache.clear();
    found = cache.emplace(rows, std::make_unique<SQLite::Statement>(db, sql(rows))).first;
  }
  // A statement that failed last time reports it again here: it is made
  // ready all the same.
  found->second->tryReset();
  return *found->second;
}

// Parameters without numbers: SQLite looks a numbered one up among all those
// before it.
std::string UpsertSql(std::size_t rows) {
  return "INSERT INTO jobs (site, url, title, company, date, first_seen, first_search,"
         " last_seen, last_search) VALUES " +
         Rows("(?, ?, ?, ?, ?, ?, ?, ?, ?)", rows) +
         " ON CONFLICT (site, url) DO UPDATE SET title = excluded.title,"
         " company = excluded.company, date = excluded.date, last_seen = excluded.last_seen,"
         " last_search = excluded.last_search "
         "RETURNING id, site, url, first_shown, first_shown_search";
}

std::string SightingSql(std::size_t rows) {
  return "INSERT OR IGNORE INTO sightings (search, job) VALUES " + Rows("(?, ?)", rows);
}

// Inserts jobs[first, first + rows) into the jobs table with upsert (made by
// UpsertSql(rows)), or updates them where kept, and notes for each its mark
// and its id; a job counts as new here when no earlier search showed it.
void UpsertJobs(SQLite::Statement& upsert, std::int64_t search, const std::string& day,
                const std::vector<TJobValues>& jobs, std::size_t first, std::size_t rows,
                std::vector<TJobMark>& marks) {
  // SQLite keeps no order among the rows RETURNING gives: each is matched to
  // its jobs by identity (a page may show one job twice).
  std::unordered_map<std::string, std::vector<std::size_t>> byIdentity;
  int bound = 0;
  for (std::size_t i = first; i < first + rows; ++i) {
    const TJobValues& job = jobs[i];
    for (const std::string* value :
         {&job.FSite, &job.FUrl, &job.FTitle, &job.FCompany, &job.FDate}) {
      upsert.bindNoCopy(++bound, *value);
    }
    for (int twice = 0; twice < 2; ++twice) {
      upsert.bindNoCopy(++bound, day);
      upsert.bind(++bound, search);
    }
    byIdentity[Identity(job.FSite, job.FUrl)].push_back(i);
  }
  while (upsert.executeStep()) {
    const auto found =
        byIdentity.find(Identity(upsert.getColumn(1).getString(), upsert.getColumn(2).getString()));
    if (found == byIdentity.end()) continue;  // a job shown twice, already answered
    const bool shownBefore =
        !upsert.getColumn(4).isNull() && upsert.getColumn(4).getInt64() != search;
    for (std::size_t i : found->second) {
      marks[i].FJob = upsert.getColumn(0).getInt64();
      marks[i].FNew = !shownBefore;
      marks[i].FFirstSeen = shownBefore ? upsert.getColumn(3).getString() : day;
    }
    byIdentity.erase(found);
  }
  if (!byIdentity.empty()) {
    throw TStoreError("the store did not answer for a job", TStoreFault::Passing);
  }
}

// Notes with sighting (made by SightingSql(rows)) that search found the
// jobs of marks[first, first + rows).
void NoteSightings(SQLite::Statement& sighting, std::int64_t search,
                   const std::vector<TJobMark>& marks, std::size_t first, std::size_t rows) {
  int bound = 0;
  for (std::size_t i = first; i < first + rows; ++i) {
    sighting.bind(++bound, search);
    sighting.bind(++bound, marks[i].FJob);
  }
  sighting.exec();
}

// Takes the mark new from each job of jobs whose same job on another site
// (same company and title) an earlier search showed.
void UnmarkShownElsewhere(SQLite::Database& db, std::int64_t search,
                          const std::vector<TJobValues>& jobs, std::vector<TJobMark>& marks) {
  std::unique_ptr<SQLite::Statement> query;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const TJobValues& job = jobs[i];
    if (!marks[i].FNew || job.FCompany.empty() || job.FTitle.empty()) continue;
    if (!query) {
      query = std::make_unique<SQLite::Statement>(
          db,
          "SELECT first_shown FROM jobs WHERE company = ? AND title = ? AND site <> ?"
          " AND first_shown_search IS NOT NULL AND first_shown_search <> ?"
          " ORDER BY first_shown LIMIT 1");
    }
    query->reset();
    SQLite::bind(*query, job.FCompany, job.FTitle, job.FSite, search);
    if (query->executeStep()) {
      marks[i].FNew = false;
      marks[i].FFirstSeen = query->getColumn(0).getString();
    }
  }
}

}  // namespace

TJobsStore::TJobsStore(const std::string& path, int busyTimeoutMs, const char* vfs) : FPath(path) {
  try {
    // One thread at a time uses a store: its connection takes no locks of
    // its own on every call.
    FDb = OpenDatabase(path, ResolvedFolderPath(path),
                       SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, true,
                       busyTimeoutMs, vfs == nullptr ? "" : vfs, FFile);
    // Reading the version reads the file's header: a file that is no
    // database fails here.
    FVersion = FDb->execAndGet("PRAGMA user_version").getInt();
    if (FVersion > kVersion) throw TStoreError(NewerMessage(FVersion), TStoreFault::Newer);
    FDb->exec("PRAGMA journal_mode = WAL");
    FDb->exec("PRAGMA synchronous = NORMAL");
    // A page's lookups walk the (site, url) index of every job kept; mapped
    // and cached, its pages cost no read call once a search has touched them.
    FDb->exec("PRAGMA mmap_size = 268435456");
    FDb->exec("PRAGMA cache_size = -32768");
    // What the WAL holds is copied into the store by SQLite's automatic
    // checkpoint (at 1000 pages) in a later page's commit, on the writer
    // thread while a search waits for the sites, not when a program ends,
    // where korvanta-cli's user would wait for it.
    sqlite3_db_config(FDb->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (FVersion < kVersion) {
      SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
      // Another program may have brought it up to date meanwhile.
      FVersion = FDb->execAndGet("PRAGMA user_version").getInt();
      if (FVersion > kVersion) throw TStoreError(NewerMessage(FVersion), TStoreFault::Newer);
      for (; FVersion < kVersion; ++FVersion) {
        FDb->exec(kMigrations[FVersion]);
        FDb->exec("PRAGMA user_version = " + std::to_string(FVersion + 1));
      }
      transaction.commit();
    }
    FDb->execAndGet("SELECT count(*) FROM sqlite_master");
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

TJobsStore::TJobsStore(const std::string& path, TReading) : FPath(path), FReadOnly(true) {
  try {
    try {
      FDb =
          OpenDatabase(path, ResolvedFolderPath(path), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX,
                       false, kBusyTimeoutMs, "", FFile);
      FVersion = FDb->execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception& failure) {
      if ((failure.getErrorCode() & 0xFF) != SQLITE_CANTOPEN) throw;
      // A WAL store on a read-only disk whose shared-memory file is missing:
      // its file is read as it is (what the WAL alone holds is left unread),
      // which no writer can change there.
      FDb = OpenDatabase(path, "file:" + ResolvedFolderPath(path) + "?immutable=1",
                         SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX | SQLite::OPEN_URI, false,
                         kBusyTimeoutMs, "", FFile);
      FVersion = FDb->execAndGet("PRAGMA user_version").getInt();
    }
    if (FVersion > kVersion) throw TStoreError(NewerMessage(FVersion), TStoreFault::Newer);
    if (FVersion < kVersion) {
      // The tables of the later steps read as empty, as they would be once
      // made; they are kept in memory, never beside the store.
      FDb->exec("PRAGMA temp_store = MEMORY");
      for (int step = std::max(FVersion, kTablesOnlyFrom); step < kVersion; ++step) {
        FDb->exec(AsTemporaryTables(kMigrations[step]));
      }
    }
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

std::unique_ptr<TJobsStore> TJobsStore::OpenForReading(const std::string& path) {
  return std::unique_ptr<TJobsStore>(new TJobsStore(path, TReading{}));
}

TStoreError TJobsStore::Failure(const std::exception& failure, int code) {
  if (!MayBeDamage(code)) return TStoreError(failure.what(), TStoreFault::Passing);
  if (!FFile) FFile = FileIdAt(FPath);
  if (!FFile) return TStoreError(failure.what(), TStoreFault::Passing);
  // A file no longer at path was moved aside by another program that found
  // it damaged, also while this one checked it.
  const bool damaged =
      FileIdAt(FPath) != FFile || ConfirmedDamage(FPath) || FileIdAt(FPath) != FFile;
  if (!damaged) return TStoreError(failure.what(), TStoreFault::Passing);
  FFoundDamage = true;
  // Closing must not write what the WAL holds into the damaged file: both
  // are kept as they are.
  if (FDb) sqlite3_db_config(FDb->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return TStoreError(failure.what(), TStoreFault::Damaged, FFile);
}

TJobsStore::~TJobsStore() = default;

int TJobsStore::SchemaVersion() {
  return kVersion;
}

std::int64_t TJobsStore::BeginSearch(const TSearchValues& search) {
  try {
    SQLite::Statement insert(*FDb,
                             "INSERT INTO searches (started, city, keyword, sites) "
                             "VALUES (?, ?, ?, ?)");
    SQLite::bind(insert, search.FStarted, search.FCity, search.FKeyword, search.FSites);
    insert.exec();
    return FDb->getLastInsertRowid();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

std::vector<TJobMark> TJobsStore::RememberPage(std::int64_t search,
                                               const std::vector<TJobValues>& jobs,
                                               const std::string& day) {
  std::vector<TJobMark> marks(jobs.size());
  if (jobs.empty()) return marks;
  try {
    // Statements of many rows each: what a statement costs by itself (its
    // making, its journal, the table that gathers what RETURNING gives) is
    // paid once per chunk of the page instead of once per job.
    const auto parameters =
        static_cast<std::size_t>(sqlite3_limit(FDb->getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
    for (std::size_t first = 0, rows = 0; first < jobs.size(); first += rows) {
      rows = std::min({jobs.size() - first, parameters / kUpsertPerJob, kMostRows});
      UpsertJobs(Cached(*FDb, FUpserts, rows, UpsertSql), search, day, jobs, first, rows, marks);
    }
    for (std::size_t first = 0, rows = 0; first < marks.size(); first += rows) {
      rows = std::min({marks.size() - first, parameters / kSightingPerJob, kMostRows});
      NoteSightings(Cached(*FDb, FSightings, rows, SightingSql), search, marks, first, rows);
    }
    UnmarkShownElsewhere(*FDb, search, jobs, marks);
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
  return marks;
}

void TJobsStore::MarkShown(std::int64_t search, const std::string& day) {
  try {
    SQLite::Statement update(*FDb,
                             "UPDATE jobs SET first_shown = ?, first_shown_search = ?"
                             " WHERE first_shown_search IS NULL"
                             " AND id IN (SELECT job FROM sightings WHERE search = ?)");
    SQLite::bind(update, day, search, search);
    update.exec();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

void TJobsStore::MarkShown(std::int64_t search, const std::vector<std::int64_t>& jobs,
                           const std::string& day) {
  if (jobs.empty()) return;
  try {
    SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement update(*FDb,
                             "UPDATE jobs SET first_shown = ?, first_shown_search = ?"
                             " WHERE id = ? AND first_shown_search IS NULL");
    for (std::int64_t job : jobs) {
      update.reset();
      SQLite::bind(update, day, search, job);
      update.exec();
    }
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

void TJobsStore::EndSearch(std::int64_t search, const TSearchEnding& ending) {
  try {
    SQLite::Statement update(*FDb,
                             "UPDATE searches SET cards = ?, new_jobs = ?, outcomes = ?,"
                             " not_read = ?, ended = ? WHERE id = ?");
    SQLite::bind(update, ending.FCards, ending.FNewJobs, ending.FOutcomes, ending.FNotRead,
                 SearchEndText(ending.FEnd), search);
    update.exec();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

std::vector<TSearchSummary> TJobsStore::LastSearches(int count) {
  std::vector<TSearchSummary> searches;
  try {
    // A store read as it is may be of the first schema.
    SQLite::Statement query(
        *FDb, std::string("SELECT started, city, keyword, sites, cards, ") +
                  (FVersion < 2 ? "new_cards, not_read, CASE WHEN outcomes <> '' THEN "
                                  "'finished' ELSE 'interrupted' END "
                                : "new_jobs, not_read, ended ") +
                  "FROM searches ORDER BY id DESC LIMIT ?");
    query.bind(1, count);
    while (query.executeStep()) {
      searches.push_back(
          TSearchSummary{query.getColumn(0).getString(), query.getColumn(1).getString(),
                         query.getColumn(2).getString(), query.getColumn(3).getString(),
                         query.getColumn(4).getInt(), query.getColumn(5).getInt(),
                         query.getColumn(6).getString(), query.getColumn(7).getString()});
    }
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
  return searches;
}

std::int64_t TJobsStore::JobCount() {
  try {
    return FDb->execAndGet("SELECT count(*) FROM jobs").getInt64();
  } catch (const SQLite::Exception& failure) {
    throw Failure(failure, failure.getErrorCode());
  }
}

std::string LocalTimeNow() {
  return TimeText("%Y-%m-%dT%H:%M:%S");
}

std::string JobsStorePath(const std::string& folder) {
  return folder + "/jobs.sqlite";
}

namespace {

// Moves the damaged store at path and its WAL files to a name no file has,
// path.broken-<time stamp>[-n], and returns that name; empty with the
// system's reason in problem when it cannot. REQUIRES: the move lock held.
std::string MoveStoreAside(const std::string& path, std::string& problem) {
  const std::string stamp = path + ".broken-" + TimeText("%Y%m%d-%H%M%S");
  int error = EEXIST;
  std::string aside;
  for (int n = 1; n < 1000 && error == EEXIST; ++n) {
    aside = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (FileIdAt(aside + "-wal") || FileIdAt(aside + "-shm")) continue;
    error = MoveWithoutReplacing(path, aside);
  }
  if (error != 0) {
    problem = "it cannot be moved aside: " + std::string(std::strerror(error));
    return std::string();
  }
  // The WAL files belong to the damaged file: a fresh store must not replay them.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!FileIdAt(path + suffix)) continue;
    error = MoveWithoutReplacing(path + suffix, aside + suffix);
    if (error != 0) {
      problem = "its " + std::string(suffix + 1) + " file cannot be moved aside (" +
                std::strerror(error) + ")";
      return aside;
    }
  }
  return aside;
}

}  // namespace

TStoreOpening OpenJobsStore(const std::string& folder, int busyTimeoutMs) {
  TStoreOpening opening;
  std::string error;
  if (!MakePrivateFolder(folder, error)) {
    opening.FProblem = error;
    return opening;
  }
  opening.FPath = JobsStorePath(folder);
  if (IsSymlink(opening.FPath)) {
    opening.FProblem = SymlinkRefusal(opening.FPath);
    return opening;
  }
  const std::string readOnly = ReadOnlyReason(opening.FPath);
  if (!readOnly.empty()) {
    opening.FReadOnly = true;
    opening.FProblem = readOnly;
    if (!FileIdAt(opening.FPath)) return opening;
    try {
      opening.FStore = TJobsStore::OpenForReading(opening.FPath);
    } catch (const TStoreError& failure) {
      opening.FProblem += "; " + std::string(failure.what());
      opening.FFault = failure.Fault();
    }
    return opening;
  }
  try {
    opening.FStore = std::make_unique<TJobsStore>(opening.FPath, busyTimeoutMs);
    return opening;
  } catch (const TStoreError& failure) {
    opening.FProblem = failure.what();
    opening.FFault = failure.Fault();
    if (!failure.Damaged()) return opening;
    return ReplaceDamagedStore(opening.FPath, opening.FProblem, *failure.DamagedFile(),
                               busyTimeoutMs);
  }
}

TStoreOpening ReplaceDamagedStore(const std::string& path, const std::string& problem,
                                  const TFileId& damaged, int busyTimeoutMs) {
  TStoreOpening opening;
  opening.FPath = path;
  opening.FProblem = problem;
  opening.FFault = TStoreFault::Damaged;
  TFileLock lock(path + ".lock");
  if (!lock.Held()) {
    opening.FProblem += "; it cannot be moved aside: " + lock.Problem();
    return opening;
  }
  // Another program that found the same file damaged may have moved it.
  if (FileIdAt(path) == damaged) {
    std::string unmoved;
    opening.FMovedTo = MoveStoreAside(path, unmoved);
    if (!unmoved.empty()) {
      opening.FProblem +=
          "; " + unmoved + (opening.FMovedTo.empty() ? "" : "; no fresh store is made");
      return opening;
    }
  }
  try {
    opening.FStore = std::make_unique<TJobsStore>(path, busyTimeoutMs);
  } catch (const TStoreError& failure) {
    opening.FProblem += "; a fresh store cannot be made either: " + std::string(failure.what());
    return opening;
  }
  if (opening.FMovedTo.empty()) {
    // The one who moved it has said so.
    opening.FProblem.clear();
    opening.FFault = TStoreFault::Passing;
  }
  return opening;
}
