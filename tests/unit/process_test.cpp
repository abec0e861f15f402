// RunProcess, which the end-to-end tests rely on to run the programs.
#include <gtest/gtest.h>

#include <chrono>

#include "Process.h"

namespace {

TEST(ProcessTest, CapturesBothStreamsAndTheExitStatus) {
  // 1 MiB on each stream, far beyond a pipe's buffer, written interleaved.
  TProcessResult result = RunProcess({"sh", "-c",
                                      "head -c 1048576 /dev/zero | tr '\\0' o & head -c 1048576 "
                                      "/dev/zero | tr '\\0' e >&2; wait; exit 3"});
  EXPECT_EQ(result.FStatus, 3);
  EXPECT_EQ(result.FStdout, std::string(1 << 20, 'o'));
  EXPECT_EQ(result.FStderr, std::string(1 << 20, 'e'));
}

TEST(ProcessTest, ChangesTheEnvironmentAsAsked) {
  setenv("KORVANTA_PROCESS_TEST_KEEP", "kept", 1);
  setenv("KORVANTA_PROCESS_TEST_DROP", "dropped", 1);
  setenv("KORVANTA_PROCESS_TEST_SET", "old", 1);
  TProcessResult result =
      RunProcess({"sh", "-c",
                  "echo \"$KORVANTA_PROCESS_TEST_KEEP ${KORVANTA_PROCESS_TEST_DROP-unset} "
                  "$KORVANTA_PROCESS_TEST_SET $KORVANTA_PROCESS_TEST_NEW\""},
                 {"KORVANTA_PROCESS_TEST_DROP", "KORVANTA_PROCESS_TEST_SET=new",
                  "KORVANTA_PROCESS_TEST_NEW=a=b"});
  EXPECT_EQ(result.FStatus, 0);
  EXPECT_EQ(result.FStdout, "kept unset new a=b\n");
}

TEST(ProcessTest, KillsAProgramThatRunsTooLong) {
  const auto start = std::chrono::steady_clock::now();
  // The program closes its streams first, so only the time limit can end the wait.
  TProcessResult result = RunProcess({"sh", "-c", "exec >/dev/null 2>&1; sleep 30"}, {}, 0.5);
  EXPECT_EQ(result.FStatus, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  result = RunProcess({"sh", "-c", "echo partial; sleep 30"}, {}, 0.5);
  EXPECT_EQ(result.FStatus, -1);
  EXPECT_EQ(result.FStdout, "partial\n");
}

TEST(ProcessTest, ReportsAProgramThatCannotStartOrIsKilled) {
  EXPECT_EQ(RunProcess({"/nonexistent/korvanta-program"}).FStatus, 127);
  EXPECT_EQ(RunProcess({"sh", "-c", "kill -TERM $$"}).FStatus, 128 + 15);
}

}  // namespace
