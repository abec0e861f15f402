/*
 * Carries out the kept-search options against the jobs store. It keeps the form's request under a
 * name, lists the kept searches as columns or JSON, forgets one, loads one into a form for --run,
 * and notes that a kept search ran. The store is opened through OpenCliStore or ReadCliStore.
 * Store failures are told on err and give status 1, while a name that is not kept gives status 2.
 */
#include "CliKept.h"

#include <vector>

#include "CliLanguage.h"
#include "CliStore.h"
#include "CliText.h"
#include "search/USites.h"
#include "store/UKeptSearches.h"
#include "store/URememberedSearch.h"
#include "store/UStoreTime.h"

namespace {

// Builds one JSON object with a key per site from SiteKey and the request's page count at SiteNo.
// For example, two sites with 2 and 0 pages give {"k1": 2, "k2": 0}, in the order of Sites().
std::string JsonPages(const TSearchRequest& request) {
  std::string json;
  for (const TJobSite& site : Sites()) {
    json += (json.empty() ? "{" : ", ") + JsonString(SiteKey(site)) + ": " +
            std::to_string(request.FPages[SiteNo(site)]);
  }
  return json + "}";
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

}  // namespace

int KeepCliSearch(const std::string& folder, const std::string& name, const TSearchRequest& request,
                  std::ostream& err) {
  TKeptSearch search;
  // An empty name takes DefaultKeptName of the request, and the message quotes the name actually
  // used.
  search.FName = name.empty() ? DefaultKeptName(request) : name;
  search.FRequest = request;
  const std::unique_ptr<TJobsStore> store = OpenCliStore(folder, err);
  // A null store skips to the final return 1, with nothing more said here.
  try {
    if (store) {
      KeepSearch(*store, search);
      err << "korvanta-cli: " << Said(Tr("kept the search as %s"), Quoted(search.FName)) << '\n';
      return 0;
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store could not keep the search (%s)"), failure.what()) << '\n';
  }
  return 1;
}

int PrintKept(const std::string& folder, TCliFormat format, std::ostream& out, std::ostream& err) {
  // The same text serves ReadCliStore and the empty-list message below.
  const char* const noneKept = Tr("no search is kept yet (korvanta-cli --keep NAME keeps one)");
  const TCliStoreReading reading = ReadCliStore(folder, noneKept, err);
  if (reading.FFailed) return 1;
  std::vector<TKeptSearch> kept;
  if (reading.FStore) {
    std::optional<std::vector<TKeptSearch>> read = ReadCliKept(*reading.FStore, err);
    if (!read) return 1;
    kept = std::move(*read);
  }
  // JSON is written even when no search is kept, as an empty array. last_run is null for a search
  // that has never run.
  if (format == TCliFormat::Json) {
    out << "[\n";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const TKeptSearch& search = kept[i];
      out << "{\"name\": " << JsonString(search.FName)
          << ", \"city\": " << JsonString(search.FRequest.FCity)
          << ", \"keyword\": " << JsonString(search.FRequest.FKeyword)
          << ", \"pages\": " << JsonPages(search.FRequest) << ", \"unseen\": " << search.FUnseen
          << ", \"last_run\": "
          << (search.FLastRun.empty() ? "null" : JsonString(LocalIsoTimeOf(search.FLastRun))) << "}"
          << (i + 1 < kept.size() ? ",\n" : "\n");
    }
    out << "]\n";
  } else if (kept.empty()) {
    // Without a store, nothing more is said here; only a store that holds no kept search gets the
    // message.
    if (reading.FStore) err << "korvanta-cli: " << noneKept << '\n';
  } else {
    std::vector<std::vector<std::string>> lines = {
        {Tr("Name"), Tr("City"), Tr("Keyword"), Tr("Sites"), Tr("Unseen"), Tr("Last run")}};
    for (const TKeptSearch& search : kept) {
      const std::string lastRun = LocalTimeOf(search.FLastRun, kShownTime);
      lines.push_back({OneLine(search.FName), OneLine(search.FRequest.FCity),
                       OneLine(search.FRequest.FKeyword), SitesText(search.FRequest),
                       std::to_string(search.FUnseen), lastRun});
    }
    out << AlignedColumns(lines);
  }
  out.flush();
  return out ? 0 : 1;
}

int ForgetCliSearch(const std::string& folder, const std::string& name, std::ostream& err) {
  const std::unique_ptr<TJobsStore> store = OpenCliStore(folder, err);
  if (!store) return 1;
  try {
    // False means no search has that name, which gives status 2; a store error gives status 1.
    if (!ForgetSearch(*store, name)) {
      err << "korvanta-cli: " << Said(Tr("no search is kept as %s"), Quoted(name)) << '\n';
      return 2;
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store could not forget the search (%s)"), failure.what()) << '\n';
    return 1;
  }
  err << "korvanta-cli: " << Said(Tr("forgot the search %s"), Quoted(name)) << '\n';
  return 0;
}

int LoadKeptForm(const std::string& folder, const std::string& name, TSearchForm& form,
                 std::ostream& err) {
  const std::unique_ptr<TJobsStore> store =
      OpenCliStore(folder, err, TReadOnlyNote::LeaveToTheSearch);
  if (!store) return 1;
  std::optional<TKeptSearch> search;
  try {
    search = FindKeptSearch(*store, name);
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: " << Said(Tr("the jobs store cannot be read (%s)"), failure.what())
        << '\n';
    return 1;
  }
  if (!search) {
    err << "korvanta-cli: " << Said(Tr("no search is kept as %s"), Quoted(name)) << '\n';
    return 2;
  }
  // form is only overwritten on success; every failure above leaves it as it was given.
  form = FormOf(search->FRequest);
  return 0;
}

void NoteCliKeptRun(const std::string& folder, const std::string& name, std::ostream& err) {
  const std::unique_ptr<TJobsStore> store =
      OpenCliStore(folder, err, TReadOnlyNote::LeaveToTheSearch);
  try {
    // ReadOnly is checked because LeaveToTheSearch can hand back a store that cannot be written.
    if (store && !store->ReadOnly()) NoteKeptRun(*store, name, UtcNow());
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store could not note the run (%s)"), failure.what()) << '\n';
  }
}
