#include "UJobsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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
};
constexpr int kVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// The result codes that say the file is no database this program can use.
bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN;
}

TStoreError StoreError(const SQLite::Exception& failure) {
  return TStoreError(failure.what(), IsDamage(failure.getErrorCode()));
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

}  // namespace

TJobsStore::TJobsStore(const std::string& path, int busyTimeoutMs, const char* vfs) {
  try {
    MakePrivateFile(path);
    FDb = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                             busyTimeoutMs, vfs == nullptr ? "" : vfs);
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
  std::vector<TJobMark> marks;
  try {
    if (!FUpsert) {
      FUpsert = std::make_unique<SQLite::Statement>(
          *FDb,
          "INSERT INTO jobs (site, url, title, company, date, first_seen, last_seen, first_search,"
          "                  last_search) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?7) "
          "ON CONFLICT (site, url) DO UPDATE SET title = excluded.title,"
          "  company = excluded.company, date = excluded.date, last_seen = excluded.last_seen,"
          "  last_search = excluded.last_search "
          "RETURNING id, first_seen, first_search");
      FSighting = std::make_unique<SQLite::Statement>(
          *FDb, "INSERT OR IGNORE INTO sightings (search, job) VALUES (?, ?)");
    }
    SQLite::Statement& upsert = *FUpsert;
    SQLite::Statement& sighting = *FSighting;
    // A statement left mid-way by a failed page starts afresh.
    upsert.reset();
    sighting.reset();
    SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
    for (const TJobValues& job : jobs) {
      SQLite::bind(upsert, job.FSite, job.FUrl, job.FTitle, job.FCompany, job.FDate, day, search);
      if (!upsert.executeStep()) throw TStoreError("the store did not answer for a job", false);
      TJobMark mark;
      const std::int64_t id = upsert.getColumn(0).getInt64();
      mark.FFirstSeen = upsert.getColumn(1).getString();
      mark.FNew = upsert.getColumn(2).getInt64() == search;
      marks.push_back(mark);
      upsert.reset();
      SQLite::bind(sighting, search, id);
      sighting.exec();
      sighting.reset();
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
