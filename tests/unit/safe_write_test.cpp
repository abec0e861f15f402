/*
 * These tests check that WriteFileSafely writes the exact bytes to a path and, on failure, returns
 * false and puts the strerror text in its reason argument. After a failure, the existing file and
 * the folder's contents must be unchanged. Each test works in its own TTempDir and lists the
 * folder with Names to show that no extra file is left behind. Tests that change process-wide
 * state (umask, current folder, file size limit, SIGXFSZ handler) restore it before any ASSERT can
 * return early.
 */
#include "actions/USafeFile.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include "TestFiles.h"

namespace {

// Returns an empty set when the folder cannot be opened.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
  }
  return names;
}

// The stat result is not checked; a failed stat leaves st zeroed, so this returns 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission and setuid/setgid/sticky bits and drops the file type bits.
  return st.st_mode & 07777;
}

// The explicit length of 17 keeps the embedded NUL and the bytes after it, which checks that the
// write is binary-exact and does not stop at a NUL.
const std::string kPage = std::string("<html>\r\n\xBF\xAA\xB7\xA2\0tail", 17);

TEST(SafeWriteTest, CreatesAFileWithExactlyTheBytes) {
  TTempDir dir;
  const std::string path = dir.Path() + "/list.html";
  std::string reason = "unchanged";
  ASSERT_TRUE(WriteFileSafely(path, kPage, reason));
  EXPECT_EQ(ReadFileBytes(path), kPage);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"list.html"});
  // A successful write must leave reason as it was.
  EXPECT_EQ(reason, "unchanged");

  ASSERT_TRUE(WriteFileSafely(dir.Path() + "/empty.html", "", reason));
  EXPECT_EQ(ReadFileBytes(dir.Path() + "/empty.html"), "");
}

TEST(SafeWriteTest, ReplacesAFileAndKeepsItsPermissions) {
  TTempDir dir;
  const std::string path = dir.Write("list.html", std::string(5000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string reason;
  ASSERT_TRUE(WriteFileSafely(path, kPage, reason)) << reason;
  EXPECT_EQ(ReadFileBytes(path), kPage);
  // The replacement keeps the old file's 0640 rather than taking a mode from the umask.
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"list.html"});
}

// A private file is 0600 whatever the umask, also when it replaces a file
// that others could read; a shared one follows the umask.
TEST(SafeWriteTest, PrivateFileIsTheOwnersWhateverTheUmask) {
  const struct {
    mode_t FUmask;
    mode_t FShared;  // a new shared file
  } cases[] = {{0, 0666}, {022, 0644}, {077, 0600}, {0277, 0400}};
  for (const auto& c : cases) {
    TTempDir dir;
    const mode_t old = ::umask(c.FUmask);
    std::string reason;
    const std::string replaced = dir.Write("replaced.txt", "old");
    ::chmod(replaced.c_str(), 0644);
    const bool written =
        WriteFileSafely(dir.Path() + "/new.txt", kPage, reason, TFileAccess::Private) &&
        WriteFileSafely(replaced, kPage, reason, TFileAccess::Private) &&
        WriteFileSafely(dir.Path() + "/shared.txt", kPage, reason);
    ::umask(old);
    ASSERT_TRUE(written) << reason;
    EXPECT_EQ(ModeOf(dir.Path() + "/new.txt"), 0600u) << std::oct << c.FUmask;
    EXPECT_EQ(ModeOf(replaced), 0600u) << std::oct << c.FUmask;
    EXPECT_EQ(ReadFileBytes(replaced), kPage);
    EXPECT_EQ(ModeOf(dir.Path() + "/shared.txt"), c.FShared) << std::oct << c.FUmask;
  }
}

TEST(SafeWriteTest, WritesARelativeNameIntoTheCurrentFolder) {
  TTempDir dir;
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  std::string reason;
  const bool written = WriteFileSafely("plain.html", kPage, reason);
  // Changed back before the assert for the same reason: an early return would leave the process in
  // the temporary folder.
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_TRUE(written) << reason;
  EXPECT_EQ(ReadFileBytes(dir.Path() + "/plain.html"), kPage);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"plain.html"});
}

TEST(SafeWriteTest, PathThatIsAFolderFailsAndLeavesNoTemporaryFile) {
  TTempDir dir;
  dir.Write("chosen/inside.txt", "kept");
  const std::string folder = dir.Path() + "/chosen";
  std::string reason;
  EXPECT_FALSE(WriteFileSafely(folder, kPage, reason));
  EXPECT_EQ(reason, std::strerror(EISDIR));
  EXPECT_EQ(ReadFileBytes(folder + "/inside.txt"), "kept");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"chosen"});

  reason.clear();
  // A trailing slash must also fail with EISDIR.
  EXPECT_FALSE(WriteFileSafely(folder + "/", kPage, reason));
  EXPECT_EQ(reason, std::strerror(EISDIR));
}

TEST(SafeWriteTest, MissingFolderFailsWithTheReason) {
  TTempDir dir;
  std::string reason;
  EXPECT_FALSE(WriteFileSafely(dir.Path() + "/no/such/list.html", kPage, reason));
  EXPECT_EQ(reason, std::strerror(ENOENT));
  // The missing folders must not be created.
  EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(SafeWriteTest, FailedWriteLeavesTheExistingFileUntouched) {
  TTempDir dir;
  const std::string path = dir.Write("list.html", "earlier export");
  // A file size limit makes the write fail part way, for any user.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  // kPage is 17 bytes, so an 8-byte limit makes the write stop part way through with EFBIG.
  small.rlim_cur = 8;
  // SIGXFSZ is ignored because its default action would end the test process instead of letting
  // write return EFBIG.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const bool written = WriteFileSafely(path, kPage, reason);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(ReadFileBytes(path), "earlier export");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"list.html"});
}

TEST(SafeWriteTest, ReadOnlyFolderLeavesTheExistingFileUntouched) {
  TTempDir dir;
  const std::string path = dir.Write("locked/list.html", "earlier export");
  const std::string folder = dir.Path() + "/locked";
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // A user who can still write into a 0555 folder, such as root, cannot produce EACCES, so the
  // test is skipped.
  if (::access(folder.c_str(), W_OK) == 0) {
    ::chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "this user may write into read-only folders";
  }
  std::string reason;
  EXPECT_FALSE(WriteFileSafely(path, kPage, reason));
  EXPECT_EQ(reason, std::strerror(EACCES));
  EXPECT_EQ(ReadFileBytes(path), "earlier export");
  // Only list.html may remain, which shows that no temporary file was created inside the locked
  // folder.
  EXPECT_EQ(Names(folder), std::set<std::string>{"list.html"});
  ::chmod(folder.c_str(), 0755);
}

}  // namespace
