// One result page of each site turned into cards by the real site run (a
// one-page search through TJobSearch::Execute whose lookup pages are tiny),
// and beside it the limit: one memmem and one memchr scan of the same page.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFloor.h"
#include "BenchPages.h"
#include "BenchRegistry.h"

namespace {

void SetPageCounters(benchmark::State& state, const TBenchPage& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.FBytes.size()));
  state.counters["rows"] = page.FRows;
}

void RegisterFor(const TBenchPage& page) {
  const std::string name = page.FSite + "/x" + std::to_string(page.FScale);

  RegisterBench("cards/" + name, [&page](benchmark::State& state) {
    const TPageSearch search(page);
    auto run = [&search] {
      TDiscardHost host(search.Request());
      search.Run(host);
      return host.FCards;
    };
    // A page that does not give one card per row measures the wrong thing.
    const std::size_t cards = run();
    if (cards != static_cast<std::size_t>(page.FRows)) {
      state.SkipWithError(("made " + std::to_string(cards) + " cards").c_str());
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run());
    SetPageCounters(state, page);
  });
  RegisterBench("floor/memmem/" + name, [&page](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ScanMemmem(page.FBytes));
    SetPageCounters(state, page);
  });
  RegisterBench("floor/memchr/" + name, [&page](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ScanMemchr(page.FBytes));
    SetPageCounters(state, page);
  });
}

}  // namespace

void RegisterCardsBenchmarks() {
  for (const TBenchPage& page : BenchPages()) RegisterFor(page);
}
