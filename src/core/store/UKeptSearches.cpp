/*
 * Keeps named searches (a city, a keyword and page counts per site) and the jobs already told
 * about, all in the jobs store's file. Each function turns any SQLite::Exception into
 * TJobsStore::Failure, so callers only ever see TStoreError. Reading goes through Read, which
 * fills each search's pages from kept_search_pages and counts its unseen jobs. The count uses one
 * TUnseenCount, built on the first row. Writes touching several rows run in one IMMEDIATE
 * transaction.
 */
#include "store/UKeptSearches.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include <set>

#include "search/USites.h"
#include "store/UJobStatus.h"
#include "store/UNewJobs.h"
#include "store/USameJob.h"

namespace {

// Strips spaces, tabs and line ends at both ends; empty or blank text gives an empty string, e.g.
// " Berlin \n" gives "Berlin".
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// What a kept search's unseen jobs are counted with.
struct TUnseenCount {
  SQLite::Statement FJobs;  // a city's and keyword's jobs never shown, nor their copies
  TStatusLookup FStatuses;
  TSiftFilter FKept;  // the user's words and switch (NewJobsFilter)

  // The query takes jobs sighted by any search of this city and keyword that were never shown and
  // have no shown copy on another site with the same company and title. A job with an empty
  // company or title never counts as having a copy. DISTINCT keeps a job sighted by several
  // searches to one row.
  explicit TUnseenCount(TJobsStore& store)
      : FJobs(store.Database(),
              "SELECT DISTINCT j.id, j.site, j.url, j.title, j.company FROM searches r"
              " JOIN sightings s ON s.search = r.id JOIN jobs j ON j.id = s.job"
              " WHERE r.city = ? AND r.keyword = ? AND j.first_shown IS NULL"
              " AND (j.company = '' OR j.title = '' OR NOT EXISTS (SELECT 1 FROM jobs c"
              "  WHERE c.company = j.company AND c.title = j.title AND c.site <> j.site"
              "  AND c.first_shown IS NOT NULL))"
              " ORDER BY j.id"),
        FStatuses(TrackedJobs(store)),
        FKept(NewJobsFilter(store)) {}

  // Returns the new jobs (UNewJobs.h) that search's city and keyword found
  // on its sites, in any search, and no front end has shown.
  std::int64_t Of(const TKeptSearch& search) {
    // Only sites the kept search asks at least one page of count; rows from any other site are
    // skipped in the loop below.
    std::set<std::string> sites;
    for (const TJobSite& site : Sites()) {
      if (search.FRequest.FPages[SiteNo(site)] > 0) sites.insert(site.FSiteName);
    }
    std::vector<TCard> cards;
    std::vector<TSiftMark> marks;
    TSameJobs sameJobs;
    FJobs.reset();
    SQLite::bind(FJobs, search.FRequest.FCity, search.FRequest.FKeyword);
    while (FJobs.executeStep()) {
      const TJobValues job{FJobs.getColumn(1).getString(), FJobs.getColumn(2).getString(),
                           FJobs.getColumn(3).getString(), FJobs.getColumn(4).getString(), ""};
      if (sites.count(job.FSite) == 0) continue;
      // Cards are numbered 1, 2, 3 in row order, and each gets its mark at the same index in
      // marks.
      const auto no = static_cast<std::int32_t>(cards.size() + 1);
      cards.push_back(TCard{no, job.FSite, job.FUrl, job.FCompany, job.FTitle, ""});
      marks.push_back(
          TSiftMark{true, sameJobs.SameAs(job, no), IsSetAside(FStatuses.StatusOf(job))});
    }
    // The unseen count is how many cards NewJobCards keeps after the marks and the user's filter,
    // not the number of rows read.
    return static_cast<std::int64_t>(NewJobCards(cards, marks, FKept).size());
  }
};

// Reads the kept searches the query selects (id, name, city, keyword,
// last_run), with their page counts and unseen jobs.
std::vector<TKeptSearch> Read(TJobsStore& store, SQLite::Statement& query) {
  std::vector<TKeptSearch> found;
  SQLite::Database& db = store.Database();
  SQLite::Statement pages(db, "SELECT site, pages FROM kept_search_pages WHERE kept = ?");
  // Built only when the query yields a row, so a query with no match prepares no counting
  // statement; once built it serves every row.
  std::optional<TUnseenCount> unseen;
  while (query.executeStep()) {
    TKeptSearch search;
    search.FName = query.getColumn(1).getString();
    search.FRequest.FCity = query.getColumn(2).getString();
    search.FRequest.FKeyword = query.getColumn(3).getString();
    search.FLastRun = query.getColumn(4).getString();
    pages.reset();
    // Column 0 is the kept search's id, the key of its page rows.
    pages.bind(1, query.getColumn(0).getInt64());
    while (pages.executeStep()) {
      const std::string key = pages.getColumn(0).getString();
      // A page row whose site key matches no known site is ignored; a site with no row keeps the
      // TKeptSearch default.
      for (const TJobSite& site : Sites()) {
        if (SiteKey(site) == key)
          search.FRequest.FPages[SiteNo(site)] = pages.getColumn(1).getInt();
      }
    }
    if (!unseen) unseen.emplace(store);
    search.FUnseen = unseen->Of(search);
    found.push_back(std::move(search));
  }
  return found;
}

constexpr const char* kSelect =
    "SELECT k.id, k.name, k.city, k.keyword, k.last_run FROM kept_searches k ";

}  // namespace

// Joins the trimmed city and keyword around a middle dot, e.g. " Berlin " and "driver " give
// "Berlin · driver".
std::string DefaultKeptName(const TSearchRequest& request) {
  return Trimmed(request.FCity) + std::string(" · ") + Trimmed(request.FKeyword);
}

void KeepSearch(TJobsStore& store, const TKeptSearch& search) {
  SQLite::Database& db = store.Database();
  try {
    // IMMEDIATE takes the write lock at once, so the delete, the replace and the page inserts land
    // together or not at all, and no other program's write falls between them.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Page rows of any search already under this name go first, so old counts do not stay beside
    // the new ones.
    SQLite::Statement remove(db,
                             "DELETE FROM kept_search_pages WHERE kept IN "
                             "(SELECT id FROM kept_searches WHERE name = ?)");
    remove.bind(1, search.FName);
    remove.exec();
    SQLite::Statement replace(
        db,
        "INSERT OR REPLACE INTO kept_searches (name, city, keyword, last_run) "
        "VALUES (?, ?, ?, ?)");
    SQLite::bind(replace, search.FName, search.FRequest.FCity, search.FRequest.FKeyword,
                 search.FLastRun);
    replace.exec();
    // The id of the row just written is the key the page rows point to.
    const std::int64_t id = db.getLastInsertRowid();
    SQLite::Statement page(db,
                           "INSERT INTO kept_search_pages (kept, site, pages) VALUES (?, ?, ?)");
    // Writes one page row for every known site, a zero count included, so reading back gives the
    // full page set.
    for (const TJobSite& site : Sites()) {
      page.reset();
      SQLite::bind(page, id, SiteKey(site), search.FRequest.FPages[SiteNo(site)]);
      page.exec();
    }
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

std::vector<TKeptSearch> KeptSearches(TJobsStore& store) {
  try {
    SQLite::Statement query(store.Database(), std::string(kSelect) + "ORDER BY k.name");
    return Read(store, query);
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

std::optional<TKeptSearch> FindKeptSearch(TJobsStore& store, const std::string& name) {
  try {
    SQLite::Statement query(store.Database(), std::string(kSelect) + "WHERE k.name = ?");
    query.bind(1, name);
    std::vector<TKeptSearch> found = Read(store, query);
    // An unknown name yields no rows and so no search; otherwise the first row read is returned.
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

bool ForgetSearch(TJobsStore& store, const std::string& name) {
  SQLite::Database& db = store.Database();
  try {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Page rows go before the search row, in the same transaction, so no page row is left pointing
    // at a removed id.
    SQLite::Statement pages(db,
                            "DELETE FROM kept_search_pages WHERE kept IN "
                            "(SELECT id FROM kept_searches WHERE name = ?)");
    pages.bind(1, name);
    pages.exec();
    SQLite::Statement search(db, "DELETE FROM kept_searches WHERE name = ?");
    search.bind(1, name);
    // exec gives the number of rows deleted; false when no search had this name.
    const bool removed = search.exec() > 0;
    transaction.commit();
    return removed;
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

void NoteKeptRun(TJobsStore& store, const std::string& name, const std::string& when) {
  try {
    // An unknown name matches no row: nothing changes and no error is raised.
    SQLite::Statement update(store.Database(),
                             "UPDATE kept_searches SET last_run = ? WHERE name = ?");
    SQLite::bind(update, when, name);
    update.exec();
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

std::vector<bool> NotYetTold(TJobsStore& store, const std::vector<TJobKey>& jobs) {
  std::vector<bool> untold;
  try {
    SQLite::Statement told(store.Database(), "SELECT 1 FROM told_jobs WHERE site = ? AND url = ?");
    for (const TJobKey& job : jobs) {
      told.reset();
      SQLite::bind(told, job.FSite, job.FUrl);
      // executeStep is true when a told row exists, so each answer is its negation, in the order
      // of jobs.
      untold.push_back(!told.executeStep());
    }
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
  return untold;
}

void NoteTold(TJobsStore& store, const std::vector<TJobKey>& jobs, const std::string& when) {
  SQLite::Database& db = store.Database();
  try {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // OR IGNORE makes SQLite skip a row a constraint refuses instead of failing the whole
    // transaction.
    SQLite::Statement note(db,
                           "INSERT OR IGNORE INTO told_jobs (site, url, told) VALUES (?, ?, ?)");
    for (const TJobKey& job : jobs) {
      note.reset();
      SQLite::bind(note, job.FSite, job.FUrl, when);
      note.exec();
    }
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}
