// korvanta-cli --tracked and --set-status: the jobs with a status in the
// jobs store, listed or changed.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "CliArgs.h"
#include "store/UJobStatus.h"

// Writes the jobs with a status in the store of folder to out in format
// (table, json or csv), the latest change first; only those of kind when
// given. A store problem goes to err. Returns the exit status: 0, or 1 when
// the store cannot be read or the list cannot be written.
int PrintTracked(const std::string& folder, std::optional<TJobStatusKind> kind, TCliFormat format,
                 std::ostream& out, std::ostream& err);

// Sets the status kind and, when given, the note of the job the
// store of folder keeps with url (the one seen last when two sites have it),
// and says so on out. Returns the exit status: 0; 2, saying why on err, when
// the store keeps no job with url; 1 when the store cannot be written.
int SetTrackedStatus(const std::string& folder, const std::string& url, TJobStatusKind kind,
                     const std::optional<std::string>& note, std::ostream& out, std::ostream& err);
