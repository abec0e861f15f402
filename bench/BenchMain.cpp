// korvanta-bench: Google Benchmark over the cutting toolkit and the site runs,
// each beside a plain glibc scan of the same bytes. Takes the usual
// --benchmark_* flags; the pages come from $KORVANTA_BENCH_PAGES or the build.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <exception>
#include <iostream>

#include "BenchPages.h"
#include "BenchRegistry.h"

int main(int argc, char** argv) {
  // Keep freed memory in the heap. Otherwise every multi-megabyte string of
  // the 100x pages is a fresh mmap whose first touch faults page by page, and
  // whether it is depends on what ran before: the figures would measure the
  // allocator's history and this machine's page faults, not the work.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  try {
    BenchPages();
  } catch (const std::exception& failure) {
    std::cerr << "korvanta-bench: " << failure.what() << '\n';
    return 2;
  }
  RegisterToolkitBenchmarks();
  RegisterCardsBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
