#include "CliBlockList.h"

#include <vector>

#include "store/UJobsStore.h"
#include "store/USiftSettings.h"

int ChangeBlockList(const TCliArgs& args, const std::string& folder, std::ostream& out,
                    std::ostream& err) {
  TStoreOpening opening = OpenJobsStore(folder);
  if (!opening.FMovedTo.empty()) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be used ("
        << opening.FProblem << "); it was moved to " << opening.FMovedTo
        << " and a fresh one started\n";
  }
  if (!opening.FStore) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " could not be opened ("
        << opening.FProblem << "): the block list is unchanged\n";
    return 1;
  }
  int status = 0;
  try {
    for (const std::string& word : args.FBlock) {
      if (word.find_first_not_of(" \t\r\n") == std::string::npos) {
        err << "korvanta-cli: --block needs a word\n";
        status = 2;
      } else if (!AddBlockWord(*opening.FStore, word)) {
        err << "korvanta-cli: '" << word << "' is already blocked\n";
      }
    }
    for (const std::string& word : args.FUnblock) {
      if (!RemoveBlockWord(*opening.FStore, word)) {
        err << "korvanta-cli: '" << word << "' was not blocked\n";
        status = 2;
      }
    }
    if (args.FBlocked) {
      for (const std::string& word : BlockWords(*opening.FStore)) out << word << '\n';
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store " << opening.FPath << " failed (" << failure.what()
        << "): the block list may be unchanged\n";
    return 1;
  }
  out.flush();
  return out ? status : 1;
}
