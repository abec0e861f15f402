// korvanta-bench: Google Benchmark over the cutting toolkit and the site runs,
// each beside a plain glibc scan of the same bytes. Takes the usual
// --benchmark_* flags; the pages come from $KORVANTA_BENCH_PAGES or the build.
#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "BenchPages.h"
#include "BenchRegistry.h"

int main(int argc, char** argv) {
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
