#include "CliBlockList.h"

#include <memory>

#include "CliStore.h"
#include "store/USiftSettings.h"

namespace {

// Lists the kept block words, one a line, without changing the store.
int PrintBlockList(const std::string& folder, std::ostream& out, std::ostream& err) {
  const TCliStoreReading reading = ReadCliStore(folder, "no word is blocked yet", err);
  if (reading.FFailed) return 1;
  try {
    if (reading.FStore) {
      for (const std::string& word : BlockWords(*reading.FStore)) out << word << '\n';
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store cannot be read (" << failure.what() << ")\n";
    return 1;
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace

int ChangeBlockList(const TCliArgs& args, const std::string& folder, std::ostream& out,
                    std::ostream& err) {
  if (args.FBlock.empty() && args.FUnblock.empty()) return PrintBlockList(folder, out, err);
  const std::unique_ptr<TJobsStore> store = OpenCliStore(folder, err);
  if (!store) {
    err << "korvanta-cli: the block list is unchanged\n";
    return 1;
  }
  int status = 0;
  try {
    for (const std::string& word : args.FBlock) {
      if (word.find_first_not_of(" \t\r\n") == std::string::npos) {
        err << "korvanta-cli: --block needs a word\n";
        status = 2;
      } else if (!AddBlockWord(*store, word)) {
        err << "korvanta-cli: '" << word << "' is already blocked\n";
      }
    }
    for (const std::string& word : args.FUnblock) {
      if (!RemoveBlockWord(*store, word)) {
        err << "korvanta-cli: '" << word << "' was not blocked\n";
        status = 2;
      }
    }
    if (args.FBlocked) {
      for (const std::string& word : BlockWords(*store)) out << word << '\n';
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: the jobs store " << store->Path() << " failed (" << failure.what()
        << "): the block list may be unchanged\n";
    return 1;
  }
  out.flush();
  return out ? status : 1;
}
