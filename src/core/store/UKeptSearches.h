// Kept searches: searches the user keeps under a name to run again (from the
// window's list, korvanta-cli --run, the watch), in the jobs store's file.
// Each keeps its city, keyword and every site's page count, and when it last
// ran. Beside them, the jobs the watch has told the user about, so that each
// is told once. Every call throws TStoreError when the store fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/USearchHost.h"
#include "store/UJobsStore.h"

struct TKeptSearch {
  std::string FName;        // one kept search per name
  TSearchRequest FRequest;  // city, keyword and each site's page count, 0 when not ticked
  std::string FLastRun;     // the instant of its last run (UStoreTime.h); "" before the first
  // The new jobs (store/UNewJobs.h) its city and keyword found on its sites,
  // in any search, that were never shown to the user; filled by KeptSearches
  // and FindKeptSearch.
  std::int64_t FUnseen = 0;
};

// Returns the name a search is kept under unless the user gives one: its city
// and keyword as "城市 · 关键字", each trimmed.
std::string DefaultKeptName(const TSearchRequest& request);

// Keeps search under its name, replacing a kept search of that name (whose
// last run is then forgotten too).
void KeepSearch(TJobsStore& store, const TKeptSearch& search);

// Returns every kept search, ordered by name (in character order).
std::vector<TKeptSearch> KeptSearches(TJobsStore& store);

// Returns the kept search named name, or nothing.
std::optional<TKeptSearch> FindKeptSearch(TJobsStore& store, const std::string& name);

// Removes the kept search named name. Returns false when there was none.
bool ForgetSearch(TJobsStore& store, const std::string& name);

// Notes that the kept search named name ran at when (an instant, UStoreTime.h).
void NoteKeptRun(TJobsStore& store, const std::string& name, const std::string& when);

// A job as the watch tells of it: its site's name and URL (as its card
// holds them).
struct TJobKey {
  std::string FSite, FUrl;
};

// Returns, for each of jobs, whether the watch has not yet told about it.
std::vector<bool> NotYetTold(TJobsStore& store, const std::vector<TJobKey>& jobs);

// Notes that the watch told about jobs at when (an instant, UStoreTime.h).
void NoteTold(TJobsStore& store, const std::vector<TJobKey>& jobs, const std::string& when);
