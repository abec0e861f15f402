/*
 * Keeps the block words in the block_words table and the results bar's switches in sift_switches.
 * Every SQLite error becomes store.Failure, which is thrown. Words are trimmed before they are
 * added or removed. Switches go through kSwitches by name, so reading and writing share one list
 * of names.
 */
#include "USiftSettings.h"

#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "store/UJobsStore.h"

namespace {

// Trims only spaces, tabs, CR and LF: "  x\t" gives "x", and text that is all white space gives
// "".
std::string Trimmed(const std::string& word) {
  const char* const kSpace = " \t\r\n";
  const std::size_t first = word.find_first_not_of(kSpace);
  if (first == std::string::npos) return std::string();
  return word.substr(first, word.find_last_not_of(kSpace) - first + 1);
}

bool Insert(SQLite::Database& db, const std::string& word) {
  const std::string trimmed = Trimmed(word);
  if (trimmed.empty()) return false;
  // With OR IGNORE, a row the table's constraints refuse is skipped, so exec reports no change and
  // Insert returns false.
  SQLite::Statement insert(db, "INSERT OR IGNORE INTO block_words (word) VALUES (?)");
  insert.bind(1, trimmed);
  return insert.exec() == 1;
}

}  // namespace

std::vector<std::string> BlockWords(TJobsStore& store) {
  try {
    // Ordered by id, so the words come back in the order of their rows' ids.
    SQLite::Statement select(store.Database(), "SELECT word FROM block_words ORDER BY id");
    std::vector<std::string> words;
    while (select.executeStep()) words.push_back(select.getColumn(0).getString());
    return words;
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

bool AddBlockWord(TJobsStore& store, const std::string& word) {
  try {
    return Insert(store.Database(), word);
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

bool RemoveBlockWord(TJobsStore& store, const std::string& word) {
  try {
    SQLite::Statement remove(store.Database(), "DELETE FROM block_words WHERE word = ?");
    // Trimmed as Insert trims, so " x " removes the word kept as "x".
    remove.bind(1, Trimmed(word));
    return remove.exec() == 1;
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

void SetBlockWords(TJobsStore& store, const std::vector<std::string>& words) {
  try {
    // IMMEDIATE takes the write lock at the start. If anything throws before commit, the
    // Transaction's destructor rolls back, so the old words stay.
    SQLite::Transaction transaction(store.Database(), SQLite::TransactionBehavior::IMMEDIATE);
    store.Database().exec("DELETE FROM block_words");
    // Insert's result is ignored: empty words and repeats are simply not added.
    for (const std::string& word : words) Insert(store.Database(), word);
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}

namespace {

// The switches by their names in the store.
const std::pair<const char*, bool TSiftSwitches::*> kSwitches[] = {
    {"new_only", &TSiftSwitches::FNewOnly},
    {"once_per_job", &TSiftSwitches::FOncePerJob},
    {"by_date", &TSiftSwitches::FByDate},
    {"hide_set_aside", &TSiftSwitches::FHideSetAside},
};

}  // namespace

TSiftSwitches SiftSwitches(TJobsStore& store) {
  TSiftSwitches switches;
  try {
    SQLite::Statement select(store.Database(), "SELECT name, is_on FROM sift_switches");
    while (select.executeStep()) {
      const std::string name = select.getColumn(0).getString();
      for (const auto& [switchName, member] : kSwitches) {
        // Unknown names are ignored, and a switch with no row keeps its default in TSiftSwitches.
        if (name == switchName) switches.*member = select.getColumn(1).getInt() != 0;
      }
    }
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
  return switches;
}

void KeepSiftSwitches(TJobsStore& store, const TSiftSwitches& switches) {
  try {
    SQLite::Transaction transaction(store.Database(), SQLite::TransactionBehavior::IMMEDIATE);
    for (const auto& [name, member] : kSwitches) {
      SQLite::Statement upsert(store.Database(),
                               "INSERT OR REPLACE INTO sift_switches (name, is_on) VALUES (?, ?)");
      upsert.bind(1, name);
      upsert.bind(2, switches.*member ? 1 : 0);
      upsert.exec();
    }
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    throw store.Failure(failure, failure.getErrorCode());
  }
}
