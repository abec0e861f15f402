/*
 * Opens the SQLite database and holds an exclusive transaction until destruction, which rolls it
 * back and closes.
 */
#include "StoreLock.h"

#include <sqlite3.h>

TStoreLock::TStoreLock(const std::string& path) {
  FHeld = sqlite3_open(path.c_str(), &FDb) == SQLITE_OK &&
          sqlite3_exec(FDb, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

TStoreLock::~TStoreLock() {
  sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(FDb);
}
