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
    // 1 -> 2: how the user sifts the cards (USiftSettings.h)
    "CREATE TABLE block_words ("
    "  id INTEGER PRIMARY KEY,"
    "  word TEXT NOT NULL UNIQUE);"
    "CREATE TABLE sift_switches ("
    "  name TEXT PRIMARY KEY,"
    "  is_on INTEGER NOT NULL);",
};
constexpr int kVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// The result codes that say the file is no database this program can use.
bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN;
}

std::string TimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Creates the file with mode 0600 before SQLite opens it (SQLite gives its
// WAL files the mode of the store), and takes rights from an older file.
void MakePrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // SQLite's open says why
  ::fchmod(fd, 0600);
  ::close(fd);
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
         "RETURNING id, site, url, first_seen, first_search";
}

std::string SightingSql(std::size_t rows) {
  return "INSERT OR IGNORE INTO sightings (search, job) VALUES " + Rows("(?, ?)", rows);
}

// Inserts jobs[first, first + rows) into the jobs table with upsert (made by
// UpsertSql(rows)), or updates them where kept, and notes for each its mark
// and its id.
void UpsertJobs(SQLite::Statement& upsert, std::int64_t search, const std::string& day,
                const std::vector<TJobValues>& jobs, std::size_t first, std::size_t rows,
                std::vector<TJobMark>& marks, std::vector<std::int64_t>& ids) {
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
    for (std::size_t i : found->second) {
      ids[i] = upsert.getColumn(0).getInt64();
      marks[i].FFirstSeen = upsert.getColumn(3).getString();
      marks[i].FNew = upsert.getColumn(4).getInt64() == search;
    }
    byIdentity.erase(found);
  }
  if (!byIdentity.empty()) {
    throw TStoreError("the store did not answer for a job", false);
  }
}

// Notes with sighting (made by SightingSql(rows)) that search showed the
// jobs ids[first, first + rows).
void NoteSightings(SQLite::Statement& sighting, std::int64_t search,
                   const std::vector<std::int64_t>& ids, std::size_t first, std::size_t rows) {
  int bound = 0;
  for (std::size_t i = first; i < first + rows; ++i) {
    sighting.bind(++bound, search);
    sighting.bind(++bound, ids[i]);
  }
  sighting.exec();
}

}  // namespace

TStoreError StoreError(const SQLite::Exception& failure) {
  return TStoreError(failure.what(), IsDamage(failure.getErrorCode()));
}

TJobsStore::TJobsStore(const std::string& path, int busyTimeoutMs, const char* vfs) {
  try {
    MakePrivateFile(path);
    // One thread at a time uses a store: its connection takes no locks of
    // its own on every call.
    FDb = std::make_unique<SQLite::Database>(
        path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, busyTimeoutMs,
        vfs == nullptr ? "" : vfs);
    // Reading the version reads the file's header: a file that is no
    // database fails here.
    const int version = FDb->execAndGet("PRAGMA user_version").getInt();
    if (version > kVersion) {
      throw TStoreError("the store was written by a newer version of Korvanta (schema " +
                            std::to_string(version) + ", this one knows " +
                            std::to_string(kVersion) + ")",
                        true);
    }
    FDb->exec("PRAGMA journal_mode = WAL");
    FDb->exec("PRAGMA synchronous = NORMAL");
    // A page's lookups walk the (site, url) index of every job kept; mapped
    // and cached, its pages cost no read call once a search has touched them.
    FDb->exec("PRAGMA mmap_size = 268435456");
    FDb->exec("PRAGMA cache_size = -32768");
    if (version < kVersion) {
      SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
      // Another program may have brought it up to date meanwhile.
      for (int step = FDb->execAndGet("PRAGMA user_version").getInt(); step < kVersion; ++step) {
        FDb->exec(kMigrations[step]);
        FDb->exec("PRAGMA user_version = " + std::to_string(step + 1));
      }
      transaction.commit();
    }
    FDb->execAndGet("SELECT count(*) FROM sqlite_master");
  } catch (const SQLite::Exception& failure) {
    throw StoreError(failure);
  }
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
    throw StoreError(failure);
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
    std::vector<std::int64_t> ids(jobs.size());
    SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
    for (std::size_t first = 0, rows = 0; first < jobs.size(); first += rows) {
      rows = std::min({jobs.size() - first, parameters / kUpsertPerJob, kMostRows});
      UpsertJobs(Cached(*FDb, FUpserts, rows, UpsertSql), search, day, jobs, first, rows, marks,
                 ids);
    }
    for (std::size_t first = 0, rows = 0; first < ids.size(); first += rows) {
      rows = std::min({ids.size() - first, parameters / kSightingPerJob, kMostRows});
      NoteSightings(Cached(*FDb, FSightings, rows, SightingSql), search, ids, first, rows);
    }
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw StoreError(failure);
  }
  return marks;
}

void TJobsStore::EndSearch(std::int64_t search, int cards, int newCards,
                           const std::string& outcomes, const std::string& notRead) {
  try {
    SQLite::Statement update(*FDb,
                             "UPDATE searches SET cards = ?, new_cards = ?, outcomes = ?,"
                             " not_read = ? WHERE id = ?");
    SQLite::bind(update, cards, newCards, outcomes, notRead, search);
    update.exec();
  } catch (const SQLite::Exception& failure) {
    throw StoreError(failure);
  }
}

std::vector<TSearchSummary> TJobsStore::LastSearches(int count) {
  std::vector<TSearchSummary> searches;
  try {
    SQLite::Statement query(*FDb,
                            "SELECT started, city, keyword, cards, new_cards, not_read "
                            "FROM searches ORDER BY id DESC LIMIT ?");
    query.bind(1, count);
    while (query.executeStep()) {
      searches.push_back(
          TSearchSummary{query.getColumn(0).getString(), query.getColumn(1).getString(),
                         query.getColumn(2).getString(), query.getColumn(3).getInt(),
                         query.getColumn(4).getInt(), query.getColumn(5).getString()});
    }
  } catch (const SQLite::Exception& failure) {
    throw StoreError(failure);
  }
  return searches;
}

std::int64_t TJobsStore::JobCount() {
  try {
    return FDb->execAndGet("SELECT count(*) FROM jobs").getInt64();
  } catch (const SQLite::Exception& failure) {
    throw StoreError(failure);
  }
}

std::string LocalTimeNow() {
  return TimeText("%Y-%m-%dT%H:%M:%S");
}

TStoreOpening OpenJobsStore(const std::string& folder, int busyTimeoutMs) {
  TStoreOpening opening;
  std::string error;
  if (!MakePrivateFolder(folder, error)) {
    opening.FProblem = error;
    return opening;
  }
  opening.FPath = folder + "/jobs.sqlite";
  try {
    opening.FStore = std::make_unique<TJobsStore>(opening.FPath, busyTimeoutMs);
    return opening;
  } catch (const TStoreError& failure) {
    opening.FProblem = failure.what();
    struct stat info {};
    if (!failure.Damaged() || ::stat(opening.FPath.c_str(), &info) != 0) return opening;
  }
  // The WAL files belong to the damaged file: a fresh store must not replay them.
  opening.FMovedTo = opening.FPath + ".broken-" + TimeText("%Y%m%d-%H%M%S");
  if (std::rename(opening.FPath.c_str(), opening.FMovedTo.c_str()) != 0) {
    opening.FProblem += "; it cannot be moved aside: " + std::string(std::strerror(errno));
    opening.FMovedTo.clear();
    return opening;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::rename((opening.FPath + suffix).c_str(), (opening.FMovedTo + suffix).c_str());
  }
  try {
    opening.FStore = std::make_unique<TJobsStore>(opening.FPath, busyTimeoutMs);
  } catch (const TStoreError& failure) {
    opening.FProblem += "; a fresh store cannot be made either: " + std::string(failure.what());
  }
  return opening;
}
