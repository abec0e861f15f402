// korvanta-cli: one search in the terminal over the search core, the
// searches kept to run again, and the jobs' statuses.
//
// The search runs on the main thread. SIGINT and SIGTERM keep their default
// action, which ends the process at once, also in the middle of a fetch: the
// jobs store writes each result page in one transaction, so an ended run
// leaves the pages it had written and nothing half-written. Its jobs count
// as shown only once the whole output has been written, so a run ended
// before that uses up no new job.
#include <curl/curl.h>

#include <csignal>
#include <exception>
#include <iostream>

#include "CliArgs.h"
#include "CliBlockList.h"
#include "CliHistory.h"
#include "CliHost.h"
#include "CliKept.h"
#include "CliLanguage.h"
#include "CliOutcome.h"
#include "CliOutput.h"
#include "CliTracked.h"
#include "CliWatch.h"
#include "search/UJobSearch.h"
#include "search/USearchForm.h"
#include "store/UDataFolder.h"

int main(int argc, char* argv[]) {
  // A write past the file-size limit then fails with EFBIG, which the store
  // and the output tell as any failing write, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  StartCliLanguage();
  TCliArgs args;
  std::string error;
  if (!ParseCliArgs(argc, argv, args, error)) {
    std::cerr << "korvanta-cli: " << error << '\n' << Tr("Try 'korvanta-cli --help'.") << '\n';
    return 2;
  }
  if (args.FHelp || args.FVersion || args.FListSites) {
    std::cout << (args.FHelp ? CliHelpText() : args.FVersion ? CliVersionLine() : CliSiteList());
    return 0;
  }
  if (args.FHistory) return PrintHistory(DataFolder(), args.FFormat, std::cout, std::cerr);
  if (IsBlockListRun(args)) return ChangeBlockList(args, DataFolder(), std::cout, std::cerr);
  if (args.FTracked) {
    return PrintTracked(DataFolder(), args.FStatus, args.FFormat, std::cout, std::cerr);
  }
  if (args.FSetStatus) {
    return SetTrackedStatus(DataFolder(), args.FSetStatus->first, args.FSetStatus->second,
                            args.FNote, std::cout, std::cerr);
  }
  if (args.FKept) return PrintKept(DataFolder(), args.FFormat, std::cout, std::cerr);
  if (args.FForget) return ForgetCliSearch(DataFolder(), *args.FForget, std::cerr);
  if (args.FWatch) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return RunWatch(DataFolder(), args.FForce, std::cerr);
  }
  if (args.FRun) {
    const int status = LoadKeptForm(DataFolder(), *args.FRun, args.FForm, std::cerr);
    if (status != 0) return status;
  }
  TSearchRequest request;
  std::string message;
  if (!CheckSearchForm(args.FForm, request, message)) {
    std::cerr << message << '\n';
    return 2;
  }
  if (args.FKeep) return KeepCliSearch(DataFolder(), *args.FKeep, request, std::cerr);

  curl_global_init(CURL_GLOBAL_DEFAULT);
  const auto output = MakeCliOutput(args, std::cout, std::cerr);
  TCliHost host(request, *output,
                args.FNoHistory ? std::nullopt : std::optional<std::string>(DataFolder()));
  std::vector<std::int32_t> written;
  try {
    TJobSearch(host).Execute();
    const TCliMarks marks = host.Marks();  // the kept block words are read once it returns
    written = output->Finish(marks, host.KeptBlockWords());
  } catch (const std::exception& failure) {
    std::cerr << "korvanta-cli: " << failure.what() << '\n';
    return 1;
  }
  std::cout.flush();
  // Only cards whose output was written whole have been shown.
  const bool shown = static_cast<bool>(std::cout);
  if (shown) host.Shown(written);
  for (const TSiteOutcome& outcome : host.Outcomes()) {
    const std::string line = OutcomeLine(outcome, request.FCity);
    if (!line.empty()) std::cerr << line << '\n';
  }
  std::cerr << host.StoreNotes();
  if (args.FRun) NoteCliKeptRun(DataFolder(), *args.FRun, std::cerr);
  if (!shown) {
    std::cerr << "korvanta-cli: " << Tr("cannot write the results") << '\n';
    return 1;
  }
  return OutcomeExitStatus(host.Outcomes());
}
