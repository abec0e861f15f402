// korvanta-cli's kept searches: --keep, --kept and --forget, and the search
// that --run reads.
#pragma once

#include <ostream>
#include <string>

#include "CliArgs.h"
#include "search/USearchForm.h"
#include "search/USearchHost.h"

// Keeps request in the jobs store of folder under name (the default name
// when empty), replacing one of that name, and says so on err. Returns the
// exit status: 0, or 1 when the store could not keep it.
int KeepCliSearch(const std::string& folder, const std::string& name, const TSearchRequest& request,
                  std::ostream& err);

// Writes the kept searches to out as aligned columns (name, city, keyword,
// sites and page counts, unseen jobs, last run) or, for the json format, as
// an array of {"name","city","keyword","pages","unseen","last_run"}. Returns the exit status: 0,
// or 1 when the list could not be written or the store read.
int PrintKept(const std::string& folder, TCliFormat format, std::ostream& out, std::ostream& err);

// Removes the kept search name. Returns the exit status: 0; 2 when no search
// is kept under that name; 1 when the store could not remove it.
int ForgetCliSearch(const std::string& folder, const std::string& name, std::ostream& err);

// Fills form as the search options of the kept search name would. Returns the
// exit status of a run that cannot start, with the reason on err: 2 when no
// search is kept under that name, 1 when the store cannot say; 0 when filled.
// A store that may be read but not written serves it untold: the search
// tells it.
int LoadKeptForm(const std::string& folder, const std::string& name, TSearchForm& form,
                 std::ostream& err);

// Notes that the kept search name ran now; a failure is told on err. A store
// that may not be written is left as it is, untold: the search, which always
// runs with the store, has told that it remembers nothing.
void NoteCliKeptRun(const std::string& folder, const std::string& name, std::ostream& err);
