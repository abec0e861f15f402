/*
 * Lists the last searches the jobs store remembers, at most kListed of them, as a JSON array or as
 * aligned columns. PrintHistory reads the store, reports a read error on err and keeps its status
 * 1, yet still writes the output. It then hands the summaries to WriteJson or WriteTable.
 */
#include "CliHistory.h"

#include <memory>
#include <vector>

#include "CliLanguage.h"
#include "CliStore.h"
#include "CliText.h"
#include "store/UJobsStore.h"
#include "store/URememberedSearch.h"
#include "store/UStoreTime.h"

namespace {

// Caps what LastSearches returns, so older searches are never listed.
constexpr int kListed = 20;

// Returns the sites of a search ("前程无忧 2, 58同城 1") as a JSON array of
// {"site", "pages"}.
std::string SitesJson(const std::string& sites) {
  std::string json = "[";
  // json.size() > 1 tells whether an entry already follows the opening bracket, so the separator
  // only goes between entries. FPages is written unquoted, so "2" gives "pages": 2, and an empty
  // one gives null.
  for (const TSitePages& entry : SitesOfText(sites)) {
    json += (json.size() > 1 ? ", " : "") + std::string("{\"site\": ") + JsonString(entry.FSite) +
            ", \"pages\": " + (entry.FPages.empty() ? "null" : entry.FPages) + '}';
  }
  return json + ']';
}

void WriteJson(const std::vector<TSearchSummary>& searches, std::ostream& out) {
  out << '[';
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const TSearchSummary& search = searches[i];
    out << (i == 0 ? "\n" : ",\n") << "{\"when\": " << JsonString(LocalIsoTimeOf(search.FStarted))
        << ", \"city\": " << JsonString(search.FCity)
        << ", \"keyword\": " << JsonString(search.FKeyword)
        << ", \"sites\": " << SitesJson(search.FSites) << ", \"cards\": " << search.FCards
        << ", \"new\": " << search.FNewJobs << ", \"ended\": " << JsonString(search.FEnded)
        << ", \"not_read\": " << JsonString(search.FNotRead) << '}';
  }
  // An empty list still gives the valid array "[]", and a list with entries closes on its own
  // line.
  out << (searches.empty() ? "]\n" : "\n]\n");
}

void WriteTable(const std::vector<TSearchSummary>& searches, std::ostream& out) {
  std::vector<std::vector<std::string>> lines = {{Tr("When"), Tr("City"), Tr("Keyword"),
                                                  Tr("Cards"), Tr("New"), Tr("Ended"), Tr("Sites"),
                                                  Tr("Not read")}};
  for (const TSearchSummary& search : searches) {
    lines.push_back({LocalTimeOf(search.FStarted, kShownTime), OneLine(search.FCity),
                     OneLine(search.FKeyword), std::to_string(search.FCards),
                     std::to_string(search.FNewJobs), search.FEnded, OneLine(search.FSites),
                     OneLine(search.FNotRead)});
  }
  out << AlignedColumns(lines);
}

}  // namespace

int PrintHistory(const std::string& folder, TCliFormat format, std::ostream& out,
                 std::ostream& err) {
  TCliStoreReading reading = ReadCliStore(folder, Tr("no search is remembered yet"), err);
  std::vector<TSearchSummary> searches;
  if (reading.FStore) {
    try {
      searches = reading.FStore->LastSearches(kListed);
      // An empty history is only told on err, and the status stays 0.
      if (searches.empty()) err << "korvanta-cli: " << Tr("no search is remembered yet") << '\n';
    } catch (const TStoreError& failure) {
      err << "korvanta-cli: " << Said(Tr("the jobs store cannot be read (%s)"), failure.what())
          << '\n';
      reading.FFailed = true;
    }
  }
  // JSON is written even when nothing was read, so a script always gets an array. The table is
  // left out when there is nothing to list.
  if (format == TCliFormat::Json) {
    WriteJson(searches, out);
  } else if (!searches.empty()) {
    WriteTable(searches, out);
  }
  out.flush();
  return reading.FFailed || !out ? 1 : 0;
}
