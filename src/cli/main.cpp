// korvanta-cli: one search in the terminal over the search core.
//
// The search runs on the main thread. SIGINT and SIGTERM keep their default
// action, which ends the process at once, also in the middle of a fetch: the
// jobs store writes each result page in one transaction, so an ended run
// leaves the pages it had written and nothing half-written.
#include <curl/curl.h>

#include <exception>
#include <iostream>

#include "CliArgs.h"
#include "CliBlockList.h"
#include "CliHistory.h"
#include "CliHost.h"
#include "CliOutcome.h"
#include "CliOutput.h"
#include "search/USearchForm.h"
#include "search/UWebGetThread.h"
#include "store/UDataFolder.h"
#include "web/UCodePage.h"

using korvanta::GbkToUtf8;

int main(int argc, char* argv[]) {
  TCliArgs args;
  std::string error;
  if (!ParseCliArgs(argc, argv, args, error)) {
    std::cerr << "korvanta-cli: " << error << "\nTry 'korvanta-cli --help'.\n";
    return 2;
  }
  if (args.FHelp || args.FVersion || args.FListSites) {
    std::cout << (args.FHelp ? CliHelpText() : args.FVersion ? CliVersionLine() : CliSiteList());
    return 0;
  }
  if (args.FHistory) return PrintHistory(DataFolder(), std::cout, std::cerr);
  if (IsBlockListRun(args)) return ChangeBlockList(args, DataFolder(), std::cout, std::cerr);
  TSearchRequest request;
  std::string message;
  if (!CheckSearchForm(args.FForm, request, message)) {
    std::cerr << GbkToUtf8(message) << '\n';
    return 2;
  }

  curl_global_init(CURL_GLOBAL_DEFAULT);
  const auto output = MakeCliOutput(args, std::cout, std::cerr);
  TCliHost host(request, *output,
                args.FNoHistory ? std::nullopt : std::optional<std::string>(DataFolder()));
  try {
    TWebGetThread(host).Execute();
    const TCliMarks marks = host.Marks();
    output->Finish(marks, host.KeptBlockWords());
  } catch (const std::exception& failure) {
    std::cerr << "korvanta-cli: " << failure.what() << '\n';
    return 1;
  }
  for (const TSiteOutcome& outcome : host.Outcomes()) {
    const std::string line = OutcomeLine(outcome, request.FCity);
    if (!line.empty()) std::cerr << line << '\n';
  }
  std::cerr << host.StoreNotes();
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "korvanta-cli: cannot write the results\n";
    return 1;
  }
  return OutcomeExitStatus(host.Outcomes());
}
