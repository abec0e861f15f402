/*
 * Keeps each job's tracking status in the SQLite jobs store. kStatuses ties every kind to the key
 * stored in the tables and to the Chinese name shown to the user, and all conversions go through
 * it. SetJobStatus keeps one current row per job in job_status and appends every change of kind to
 * status_changes, all within one immediate transaction. TrackedJobs and StatusHistory read these
 * rows back, and SitesOfUrl lists the sites that keep a URL. TStatusLookup, built from
 * TrackedJobs' latest-first list, answers a card's status from its own site and URL, or else from
 * a job of another site with the same company and title.
 */
#include "UJobStatus.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include "store/UJobsStore.h"

namespace {

struct TStatusNames {
  TJobStatusKind FKind;
  const char* FKey;
  const char* FName;
};

// JobStatusKinds returns kinds in this table's order. The keys are what the store keeps, so a
// renamed key makes older rows read as 已保存 through KindOfKey.
const TStatusNames kStatuses[] = {
    {TJobStatusKind::Saved, "saved", u8"已保存"},
    {TJobStatusKind::Applied, "applied", u8"已投递"},
    {TJobStatusKind::Interview, "interview", u8"面试"},
    {TJobStatusKind::Offer, "offer", u8"录用"},
    {TJobStatusKind::Rejected, "rejected", u8"不合适"},
    {TJobStatusKind::NotInterested, "not-interested", u8"不感兴趣"},
};

const TStatusNames& NamesOf(TJobStatusKind kind) {
  for (const TStatusNames& names : kStatuses) {
    if (names.FKind == kind) return names;
  }
  // A kind missing from the table gets the first entry's names, those of Saved.
  return kStatuses[0];
}

// Returns the kind kept as key; a key of a newer program reads as 已保存.
TJobStatusKind KindOfKey(const std::string& key) {
  for (const TStatusNames& names : kStatuses) {
    if (key == names.FKey) return names.FKind;
  }
  return TJobStatusKind::Saved;
}

// Returns the id of the job site/url, or 0 when the store keeps none.
std::int64_t JobId(SQLite::Database& db, const std::string& site, const std::string& url) {
  SQLite::Statement query(db, "SELECT id FROM jobs WHERE site = ? AND url = ?");
  SQLite::bind(query, site, url);
  // 0 is the not-found answer that SetJobStatus checks for.
  return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

void NoteChange(SQLite::Database& db, std::int64_t job, TJobStatusKind kind,
                const std::string& when) {
  SQLite::Statement insert(db,
                           "INSERT INTO status_changes (job, status, changed) VALUES (?, ?, ?)");
  // The change row stores the key, not the shown name, just like job_status.
  SQLite::bind(insert, job, NamesOf(kind).FKey, when);
  insert.exec();
}

// The '\0' separator keeps two different pairs from joining into the same key.
std::string Key(const std::string& first, const std::string& second) {
  return first + '\0' + second;
}

}  // namespace

const std::vector<TJobStatusKind>& JobStatusKinds() {
  // The list is built once on first call, as C++ guarantees for a function-local static.
  static const std::vector<TJobStatusKind> kinds = [] {
    std::vector<TJobStatusKind> all;
    for (const TStatusNames& names : kStatuses) all.push_back(names.FKind);
    return all;
  }();
  return kinds;
}

std::string JobStatusName(TJobStatusKind kind) {
  return NamesOf(kind).FName;
}

std::string JobStatusKey(TJobStatusKind kind) {
  return NamesOf(kind).FKey;
}

std::optional<TJobStatusKind> ParseJobStatus(const std::string& text) {
  for (const TStatusNames& names : kStatuses) {
    // Both spellings are accepted, for example "applied" and "已投递".
    if (text == names.FKey || text == names.FName) return names.FKind;
  }
  return std::nullopt;
}

bool IsSetAside(TJobStatusKind kind) {
  return kind == TJobStatusKind::NotInterested || kind == TJobStatusKind::Rejected;
}

bool IsSetAside(const std::optional<TJobStatus>& status) {
  return status && IsSetAside(status->FKind);
}

std::string JobStatusMark(const TJobStatus& status) {
  // Characters 5 to 9 of a YYYY-MM-DD… stamp are its MM-DD, which is appended after the name. A
  // stamp shorter than 10 characters shows the name alone.
  const std::string day = status.FChanged.size() >= 10 ? status.FChanged.substr(5, 5) : "";
  return JobStatusName(status.FKind) + (day.empty() ? "" : " " + day);
}

bool SetJobStatus(TJobsStore& store, const std::string& site, const std::string& url,
                  const TStatusEdit& edit, const std::string& when) {
  try {
    SQLite::Database& db = store.Database();
    // IMMEDIATE takes the write lock before the read of the current status, so no other writer can
    // change it between that read and the writes that depend on it. Returning before commit rolls
    // the transaction back.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::int64_t job = JobId(db, site, url);
    if (job == 0) return false;
    SQLite::Statement current(db, "SELECT status FROM job_status WHERE job = ?");
    current.bind(1, job);
    const bool tracked = current.executeStep();
    const TJobStatusKind was =
        tracked ? KindOfKey(current.getColumn(0).getString()) : TJobStatusKind::Saved;
    // An edit without a kind keeps the current one, and an untracked job starts as Saved. So an
    // empty edit on an untracked job writes a Saved row and its first change.
    const TJobStatusKind kind = edit.FKind.value_or(was);
    if (!tracked) {
      SQLite::Statement insert(
          db, "INSERT INTO job_status (job, status, changed, note) VALUES (?, ?, ?, ?)");
      SQLite::bind(insert, job, NamesOf(kind).FKey, when, edit.FNote.value_or(""));
      insert.exec();
      NoteChange(db, job, kind, when);
    } else if (kind != was) {
      SQLite::Statement update(db, "UPDATE job_status SET status = ?, changed = ? WHERE job = ?");
      SQLite::bind(update, NamesOf(kind).FKey, when, job);
      update.exec();
      NoteChange(db, job, kind, when);
    }
    // A new row already took its note in the insert, so only a tracked row needs this separate
    // update. It runs even when the kind stayed the same.
    if (tracked && edit.FNote) {
      SQLite::Statement update(db, "UPDATE job_status SET note = ? WHERE job = ?");
      SQLite::bind(update, *edit.FNote, job);
      update.exec();
    }
    transaction.commit();
    return true;
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

bool MarkJobSaved(TJobsStore& store, const std::string& site, const std::string& url,
                  const std::string& when) {
  // A job with a status keeps it: the edit then changes nothing.
  return SetJobStatus(store, site, url, TStatusEdit{}, when);
}

std::vector<std::string> SitesOfUrl(TJobsStore& store, const std::string& url) {
  std::vector<std::string> sites;
  try {
    SQLite::Statement query(store.Database(),
                            "SELECT site FROM jobs WHERE url = ? ORDER BY last_search DESC");
    query.bind(1, url);
    while (query.executeStep()) sites.push_back(query.getColumn(0).getString());
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
  return sites;
}

std::vector<TTrackedJob> TrackedJobs(TJobsStore& store, std::optional<TJobStatusKind> kind) {
  std::vector<TTrackedJob> tracked;
  try {
    // An unbound ?1 is NULL, so without kind every row matches. Rows with equal changed stamps are
    // ordered by their job's latest status_changes id, so the one written later comes first.
    SQLite::Statement query(
        store.Database(),
        "SELECT j.site, j.url, j.title, j.company, j.date, s.status, s.changed, s.note "
        "FROM job_status s JOIN jobs j ON j.id = s.job "
        "WHERE ?1 IS NULL OR s.status = ?1 ORDER BY s.changed DESC,"
        " (SELECT max(c.id) FROM status_changes c WHERE c.job = s.job) DESC");
    if (kind) query.bind(1, NamesOf(*kind).FKey);
    while (query.executeStep()) {
      tracked.push_back(
          TTrackedJob{TJobValues{query.getColumn(0).getString(), query.getColumn(1).getString(),
                                 query.getColumn(2).getString(), query.getColumn(3).getString(),
                                 query.getColumn(4).getString()},
                      TJobStatus{KindOfKey(query.getColumn(5).getString()),
                                 query.getColumn(6).getString(), query.getColumn(7).getString()}});
    }
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
  return tracked;
}

std::vector<TStatusChange> StatusHistory(TJobsStore& store, const std::string& site,
                                         const std::string& url) {
  std::vector<TStatusChange> changes;
  try {
    SQLite::Statement query(store.Database(),
                            "SELECT c.status, c.changed FROM status_changes c "
                            "JOIN jobs j ON j.id = c.job WHERE j.site = ? AND j.url = ? "
                            "ORDER BY c.id");
    SQLite::bind(query, site, url);
    while (query.executeStep()) {
      changes.push_back(
          TStatusChange{KindOfKey(query.getColumn(0).getString()), query.getColumn(1).getString()});
    }
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
  return changes;
}

TStatusLookup::TStatusLookup(const std::vector<TTrackedJob>& tracked) {
  // The latest change first: the first job of a company and title wins.
  for (const TTrackedJob& job : tracked) {
    // The list comes latest change first and emplace keeps the first entry per key, so each site
    // and URL keeps its newest status. FBySameJob keeps all entries, in that same order.
    FByIdentity.emplace(Key(job.FJob.FSite, job.FJob.FUrl), job.FStatus);
    if (!job.FJob.FCompany.empty() && !job.FJob.FTitle.empty()) {
      FBySameJob[Key(job.FJob.FCompany, job.FJob.FTitle)].emplace_back(job.FJob.FSite, job.FStatus);
    }
  }
}

std::optional<TJobStatus> TStatusLookup::StatusOf(const TJobValues& job) const {
  const auto own = FByIdentity.find(Key(job.FSite, job.FUrl));
  if (own != FByIdentity.end()) return own->second;
  // Without a company or title a job is never matched to a copy on another site.
  if (job.FCompany.empty() || job.FTitle.empty()) return std::nullopt;
  const auto same = FBySameJob.find(Key(job.FCompany, job.FTitle));
  if (same == FBySameJob.end()) return std::nullopt;
  for (const auto& [site, status] : same->second) {
    // Entries from the job's own site are skipped, so a different URL on the same site never lends
    // its status. The first other site listed, which has the latest change, wins.
    if (site != job.FSite) return status;
  }
  return std::nullopt;
}
