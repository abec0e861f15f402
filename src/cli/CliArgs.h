// The command line of korvanta-cli: one search, given as the search form
// would hold it, and the output format.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "search/USearchForm.h"
#include "store/UJobStatus.h"

enum class TCliFormat { Table, Json, Csv, Events };

struct TCliArgs {
  bool FHelp = false;
  bool FVersion = false;
  bool FListSites = false;
  bool FHistory = false;     // list the last searches of the jobs store instead of searching
  bool FNoHistory = false;   // neither read nor write the jobs store
  bool FNewOnly = false;     // print only the cards of jobs no earlier search showed
  bool FUnique = false;      // show each job once, at its first card
  bool FSortByDate = false;  // newest posting date first
  std::vector<std::string> FExclude;  // block words for this run, besides the kept ones
  // Changes to the kept block list, or showing it, instead of a search.
  std::vector<std::string> FBlock, FUnblock;
  bool FBlocked = false;
  bool FTracked = false;                  // list the jobs with a status instead of searching
  std::optional<TJobStatusKind> FStatus;  // --tracked lists only the jobs of this status
  // --set-status URL STATUS [--note TEXT]: sets a job's status instead of searching.
  std::optional<std::pair<std::string, TJobStatusKind>> FSetStatus;
  std::optional<std::string> FNote;
  bool FKept = false;   // list the kept searches instead of searching
  bool FWatch = false;  // run every kept search and notify the desktop of new jobs
  bool FForce = false;  // --watch: also the kept searches that ran a short while ago
  // The name of a kept search: keep the form's search under it (empty:
  // the default name), forget it, or run it instead of a search of options.
  std::optional<std::string> FKeep, FForget, FRun;
  TSearchForm FForm;          // a site option given ticks its site
  bool FSearchGiven = false;  // a city, keyword or site option was given
  TCliFormat FFormat = TCliFormat::Table;
};

// Parses the arguments after the program name; parsing stops at --help (-h),
// --version or --list-sites. Bytes of a text value that are no UTF-8 become
// U+FFFD. The argument after a site option is always
// its count, so "--chinahr -1" parses. Returns false with an error text
// for an unknown option, a missing value, an unknown format, sort or
// status, a card filter (--new-only, --unique, --exclude, --sort) with the
// events format, which shows every hand-over, a block list change (--block,
// --unblock, --blocked) with any other option, --status without --tracked,
// --note without --set-status, --run with search options (the kept search
// gives them), a kept-search option with --no-history, which leaves the store
// out, and --force without --watch.
// The form itself is not checked here.
bool ParseCliArgs(int argc, const char* const argv[], TCliArgs& args, std::string& error);

// Returns true when args change or show the kept block list instead of
// searching.
bool IsBlockListRun(const TCliArgs& args);

// Returns the text that --help prints.
const std::string& CliHelpText();

// Returns the text that --list-sites prints: one line per site in
// search order, its option, English name, name, domain, entry page and
// result-page host separated by tabs.
std::string CliSiteList();

// Returns the line that --version prints: the program's name and version.
std::string CliVersionLine();
