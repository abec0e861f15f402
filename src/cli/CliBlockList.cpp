/*
 * Changes or lists the block words kept in the jobs store. With no --block or --unblock word it
 * only reads the store and prints the list. Otherwise it opens the store for writing, adds and
 * removes words, and under --blocked prints the list as it stands after those changes.
 */
#include "CliBlockList.h"

#include <memory>

#include "CliLanguage.h"
#include "CliStore.h"
#include "store/USiftSettings.h"

namespace {

// Lists the kept block words, one a line, without changing the store.
int PrintBlockList(const std::string& folder, std::ostream& out, std::ostream& err) {
  // When ReadCliStore gives neither a store nor a failure, the loop is skipped, nothing is printed
  // and the status is still 0.
  const TCliStoreReading reading = ReadCliStore(folder, Tr("no word is blocked yet"), err);
  if (reading.FFailed) return 1;
  try {
    if (reading.FStore) {
      for (const std::string& word : BlockWords(*reading.FStore)) out << word << '\n';
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: " << Said(Tr("the jobs store cannot be read (%s)"), failure.what())
        << '\n';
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
    err << "korvanta-cli: " << Tr("the block list is unchanged") << '\n';
    return 1;
  }
  int status = 0;
  try {
    for (const std::string& word : args.FBlock) {
      // A blank word sets status 2, but the loop goes on with the other words. A word that is
      // already blocked is only told and keeps status 0.
      if (word.find_first_not_of(" \t\r\n") == std::string::npos) {
        err << "korvanta-cli: " << Tr("--block needs a word") << '\n';
        status = 2;
      } else if (!AddBlockWord(*store, word)) {
        err << "korvanta-cli: " << Said(Tr("'%s' is already blocked"), word) << '\n';
      }
    }
    for (const std::string& word : args.FUnblock) {
      if (!RemoveBlockWord(*store, word)) {
        err << "korvanta-cli: " << Said(Tr("'%s' was not blocked"), word) << '\n';
        status = 2;
      }
    }
    if (args.FBlocked) {
      for (const std::string& word : BlockWords(*store)) out << word << '\n';
    }
  } catch (const TStoreError& failure) {
    err << "korvanta-cli: "
        << Said(Tr("the jobs store %s failed (%s): the block list may be unchanged"), store->Path(),
                failure.what())
        << '\n';
    return 1;
  }
  // Flushing first means a write error that only shows on flush gives status 1 in place of the
  // word status.
  out.flush();
  return out ? status : 1;
}
