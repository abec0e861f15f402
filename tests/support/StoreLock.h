// Another program's hold on a jobs store, for tests of a locked store.
#pragma once

#include <string>

struct sqlite3;

// Holds the write lock of the SQLite database at path while it lives, as a
// program in the middle of a long write would.
class TStoreLock {
 public:
  explicit TStoreLock(const std::string& path);
  ~TStoreLock();
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

  // Returns true when the lock is held.
  bool Held() const { return FHeld; }

 private:
  sqlite3* FDb = nullptr;
  bool FHeld = false;
};
