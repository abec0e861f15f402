// The benchmarks of korvanta-bench, registered at start-up for every page
// that BenchPages() lists. Names: "toolkit/<operation>/x<scale>",
// "cards/<site>/x<scale>", "floor/<memmem|memchr>/<site>/x<scale>".
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// Registers fn as the benchmark called name, timed (and its rates taken) in
// real time.
inline void RegisterBench(const std::string& name, std::function<void(benchmark::State&)> fn) {
  benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& state) {
    fn(state);
  })->UseRealTime();
}

void RegisterToolkitBenchmarks();
void RegisterCardsBenchmarks();
