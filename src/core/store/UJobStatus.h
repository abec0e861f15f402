// Job statuses: where the user stands with a job (saved it, applied, ...),
// kept in the jobs store with the time of every change and one note per job.
// A job's status also holds for its copy on another site: a job of the same
// company and title (normalised) that carries no status of its own.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/UJobText.h"

class TJobsStore;

enum class TJobStatusKind { Saved, Applied, Interview, Offer, Rejected, NotInterested };

// Every status, in the order the user walks them.
const std::vector<TJobStatusKind>& JobStatusKinds();

// Returns the status's name as the user reads it: 已保存, 已投递, 面试,
// 录用, 不合适, 不感兴趣.
std::string JobStatusName(TJobStatusKind kind);

// Returns the status's key as the store keeps it: saved, applied, interview,
// offer, rejected, not-interested.
std::string JobStatusKey(TJobStatusKind kind);

// Returns the status named text (its name or its key); none for any other text.
std::optional<TJobStatusKind> ParseJobStatus(const std::string& text);

// Returns true for the statuses of jobs the user has set aside (不感兴趣,
// 不合适): the results may hide them.
bool IsSetAside(TJobStatusKind kind);

// A job's status as it stands.
struct TJobStatus {
  TJobStatusKind FKind = TJobStatusKind::Saved;
  std::string FChanged;  // local time of the last change, YYYY-MM-DDTHH:MM:SS
  std::string FNote;     // UTF-8; empty when none
};

// Returns true for a card the results hide when the user asks to hide the
// jobs set aside: its status (its job's, or its copy's) is 不感兴趣 or 不合适.
bool IsSetAside(const std::optional<TJobStatus>& status);

// Returns the mark a card shows for status: its name and the month and day
// of its last change ("已投递 12-10", UTF-8).
std::string JobStatusMark(const TJobStatus& status);

// A job with a status of its own.
struct TTrackedJob {
  TJobValues FJob;
  TJobStatus FStatus;
};

// One change of a job's status.
struct TStatusChange {
  TJobStatusKind FKind;
  std::string FChanged;  // YYYY-MM-DDTHH:MM:SS
};

// What a status change does with a job the store keeps (all optional).
struct TStatusEdit {
  std::optional<TJobStatusKind> FKind;  // none: the status stays
  std::optional<std::string> FNote;     // none: the note stays
};

// Sets the status and note of the job site/url at time when, in one
// transaction. A status that differs from the job's status (or the first
// one) is noted in its history with when; the same status again changes
// nothing but the note. A note without any status makes the job 已保存.
// Returns false when the store keeps no such job. Throws TStoreError.
bool SetJobStatus(TJobsStore& store, const std::string& site, const std::string& url,
                  const TStatusEdit& edit, const std::string& when);

// Marks the job site/url 已保存 at when unless it has a status of its own.
// Returns false when the store keeps no such job. Throws TStoreError.
bool MarkJobSaved(TJobsStore& store, const std::string& site, const std::string& url,
                  const std::string& when);

// Returns the sites of the jobs kept with url, the most recently seen
// first. Throws TStoreError.
std::vector<std::string> SitesOfUrl(TJobsStore& store, const std::string& url);

// Returns every job with a status, the latest change first; only those of
// kind when given. Throws TStoreError.
std::vector<TTrackedJob> TrackedJobs(TJobsStore& store,
                                     std::optional<TJobStatusKind> kind = std::nullopt);

// Returns the changes of the job site/url's status, the oldest first.
// Throws TStoreError.
std::vector<TStatusChange> StatusHistory(TJobsStore& store, const std::string& site,
                                         const std::string& url);

// The statuses of tracked jobs, to look cards up in.
class TStatusLookup {
 public:
  // REQUIRES: tracked is in the order TrackedJobs gives, the latest change
  // first.
  explicit TStatusLookup(const std::vector<TTrackedJob>& tracked);

  // Returns the status of job: its own, else that of a job of another site
  // with the same company and title (the latest changed); none when untracked.
  std::optional<TJobStatus> StatusOf(const TJobValues& job) const;

 private:
  std::unordered_map<std::string, TJobStatus> FByIdentity;  // by site and URL
  // By company and title: the sites' statuses, the latest change first.
  std::unordered_map<std::string, std::vector<std::pair<std::string, TJobStatus>>> FBySameJob;
};
