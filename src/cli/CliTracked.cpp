/*
 * Lists and changes job statuses in the jobs store. PrintTracked opens the store read-only through
 * ReadCliStore, fetches the tracked jobs (only those of kind when given), and writes them as a
 * table, JSON or CSV. SetTrackedStatus only works on a store that is already there: it finds the
 * sites that have shown the URL, sets the status on the first one, stamped with the local time,
 * and confirms on out. Exit status 2 means input the store cannot match; 1 means a store or output
 * failure.
 */
#include "CliTracked.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "CliLanguage.h"
#include "CliStore.h"
#include "CliText.h"
#include "store/UJobsStore.h"
#include "text/UCsvField.h"

namespace {

void WriteTable(const std::vector<TTrackedJob>& jobs, std::ostream& out) {
  std::vector<std::vector<std::string>> lines = {
      {Tr("Status"), Tr("Changed"), Tr("Site"), Tr("Title"), Tr("Company"), Tr("Note"), Tr("URL")}};
  for (const TTrackedJob& tracked : jobs) {
    // The table shows only the first ten characters of the change time, while JSON and CSV write
    // it whole.
    lines.push_back({JobStatusName(tracked.FStatus.FKind), tracked.FStatus.FChanged.substr(0, 10),
                     OneLine(tracked.FJob.FSite), OneLine(tracked.FJob.FTitle),
                     OneLine(tracked.FJob.FCompany), OneLine(tracked.FStatus.FNote),
                     OneLine(tracked.FJob.FUrl)});
  }
  out << AlignedColumns(lines);
}

void WriteJson(const std::vector<TTrackedJob>& jobs, std::ostream& out) {
  out << '[';
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const TTrackedJob& tracked = jobs[i];
    // Every object has the same eight keys; the status is written by name.
    out << (i == 0 ? "\n" : ",\n") << "{\"site\": " << JsonString(tracked.FJob.FSite)
        << ", \"title\": " << JsonString(tracked.FJob.FTitle)
        << ", \"company\": " << JsonString(tracked.FJob.FCompany)
        << ", \"date\": " << JsonString(tracked.FJob.FDate)
        << ", \"url\": " << JsonString(tracked.FJob.FUrl)
        << ", \"status\": " << JsonString(JobStatusName(tracked.FStatus.FKind))
        << ", \"changed\": " << JsonString(tracked.FStatus.FChanged)
        << ", \"note\": " << JsonString(tracked.FStatus.FNote) << '}';
  }
  out << (jobs.empty() ? "]\n" : "\n]\n");
}

void WriteCsv(const std::vector<TTrackedJob>& jobs, std::ostream& out) {
  // The header is written even with no jobs; the status name and change time go out without
  // CsvField.
  out << "site,title,company,date,url,status,changed,note\r\n";
  for (const TTrackedJob& tracked : jobs) {
    out << CsvField(tracked.FJob.FSite) << ',' << CsvField(tracked.FJob.FTitle) << ','
        << CsvField(tracked.FJob.FCompany) << ',' << CsvField(tracked.FJob.FDate) << ','
        << CsvField(tracked.FJob.FUrl) << ',' << JobStatusName(tracked.FStatus.FKind) << ','
        << tracked.FStatus.FChanged << ',' << CsvField(tracked.FStatus.FNote) << "\r\n";
  }
}

}  // namespace

int PrintTracked(const std::string& folder, std::optional<TJobStatusKind> kind, TCliFormat format,
                 std::ostream& out, std::ostream& err) {
  // When there is no store yet, only the note is written: FStore is null and FFailed false, so the
  // list is empty and the exit status is 0.
  TCliStoreReading reading = ReadCliStore(folder, Tr("no job is remembered yet"), err);
  std::vector<TTrackedJob> jobs;
  if (reading.FStore) {
    try {
      jobs = TrackedJobs(*reading.FStore, kind);
    } catch (const TStoreError& failure) {
      err << "korvanta-cli: " << Said(Tr("the jobs store cannot be read (%s)"), failure.what())
          << '\n';
      return 1;
    }
  }
  // Checked after the read, so an unreadable store exits 1 before anything is written on out.
  if (reading.FFailed) return 1;
  if (format == TCliFormat::Json) {
    WriteJson(jobs, out);
  } else if (format == TCliFormat::Csv) {
    WriteCsv(jobs, out);
  } else if (jobs.empty()) {
    err << "korvanta-cli: "
        << (kind ? Said(Tr("no job has the status %s"), JobStatusName(*kind))
                 : Tr("no job has a status"))
        << '\n';
  } else {
    WriteTable(jobs, out);
  }
  out.flush();
  // The flush lets a write failure show in the stream's state, which turns into exit status 1.
  return out ? 0 : 1;
}

int SetTrackedStatus(const std::string& folder, const std::string& url, TJobStatusKind kind,
                     const std::optional<std::string>& note, std::ostream& out, std::ostream& err) {
  // A status is set only on a job a search has shown, so no store is made
  // for it.
  const std::string path = JobsStorePath(folder);
  struct stat info {};
  // As in ReadCliStore, lstat makes a dangling link count as a store that is there.
  if (::lstat(path.c_str(), &info) != 0) {
    err << "korvanta-cli: "
        << Said(Tr("no job is remembered yet (%s); the status of %s is not set"), path, url)
        << '\n';
    return 2;
  }
  // A store that cannot be opened is a fault, not the user's input.
  const std::unique_ptr<TJobsStore> store = OpenCliStore(folder, err);
  // OpenCliStore has already said why; this line adds which status was not set.
  if (!store) {
    err << "korvanta-cli: " << Said(Tr("the status of %s is not set"), url) << '\n';
    return 1;
  }
  try {
    const std::vector<std::string> sites = SitesOfUrl(*store, url);
    if (sites.empty()) {
      err << "korvanta-cli: "
          << Said(
                 Tr("no search has shown a job at %s; a status is set on a job a search has shown"),
                 url)
          << '\n';
      return 2;
    }
    // When several sites have shown the URL, only the first one SitesOfUrl returns gets the
    // status.
    SetJobStatus(*store, sites.front(), url, TStatusEdit{kind, note}, LocalTimeNow());
    // The confirmation line is "SITE  URL  STATUS", with two spaces between fields.
    out << sites.front() << "  " << url << "  " << JobStatusName(kind) << '\n';
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store cannot be written (%s); the status of %s is not set"),
                failure.what(), url)
        << '\n';
    return 1;
  }
  out.flush();
  return out ? 0 : 1;
}
