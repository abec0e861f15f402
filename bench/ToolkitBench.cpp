// The cutting toolkit on the 51job result page at each scale: each operation
// as a site run uses it, over (nearly) the whole page; and the row loop, as
// repeated CutBlock with the delete flag and as TBlockReader.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPages.h"
#include "BenchRegistry.h"
#include "text/UBlockReader.h"
#include "text/UStringPlus.h"

namespace {

const char kList[] = "<div class=\"resultListDiv\">";
const char kPager[] = "<div class=\"bt_center clearboth\"";

// Runs cut on the page text once per iteration; bytes are the page's.
template <typename TCut>
void RunOnPage(benchmark::State& state, const std::string& page, TCut cut) {
  TStringPlus plus;
  std::string text = page;
  for (auto _ : state) benchmark::DoNotOptimize(cut(plus, text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void RegisterFor(const TBenchPage& page) {
  const std::string scale = "/x" + std::to_string(page.FScale);
  const std::string& bytes = page.FBytes;

  // The list as one span: the end marker is found after every row.
  RegisterBench("toolkit/CutBetween" + scale, [&bytes](benchmark::State& state) {
    RunOnPage(state, bytes, [](TStringPlus& plus, std::string& text) {
      return plus.CutBetween(text, kList, kPager, TMarkers::kNeither, TSource::kKeep);
    });
  });
  // The list as a balanced block, as the 51job run cuts it.
  RegisterBench("toolkit/CutBlock" + scale, [&bytes](benchmark::State& state) {
    RunOnPage(state, bytes, [](TStringPlus& plus, std::string& text) {
      return plus.CutBlock(text, kList, "<div", "</div>", TSource::kKeep);
    });
  });
  // The next-page link: the anchor is found after every row.
  RegisterBench("toolkit/CutBackward" + scale, [&bytes](benchmark::State& state) {
    RunOnPage(state, bytes, [](TStringPlus& plus, std::string& text) {
      return plus.CutBackward(text, "pageron.gif", ">", "<a", TMarkers::kBoth, TSource::kKeep);
    });
  });
  RegisterBench("toolkit/StripTags" + scale, [&bytes](benchmark::State& state) {
    RunOnPage(state, bytes,
              [](TStringPlus& plus, std::string& text) { return plus.StripTags(text); });
  });
  // The row loop of a site run: every row cut out of the list and removed
  // from it, until none is left (the copy of the list is timed too).
  RegisterBench("toolkit/CutBlockRows" + scale, [&bytes](benchmark::State& state) {
    TStringPlus plus;
    std::string page = bytes;
    const std::string list = plus.CutBlock(page, kList, "<div", "</div>", TSource::kKeep);
    for (auto _ : state) {
      std::string work = list;
      while (
          !plus.CutBlock(work, "<tr class=\"tr0\"", "<tr", "</tr>", TSource::kRemoveSpan).empty()) {
      }
      benchmark::DoNotOptimize(work);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
  });
  // The same rows read by TBlockReader, as the site runs read them.
  RegisterBench("toolkit/BlockReaderRows" + scale, [&bytes](benchmark::State& state) {
    TStringPlus plus;
    std::string page = bytes;
    const std::string list = plus.CutBlock(page, kList, "<div", "</div>", TSource::kKeep);
    for (auto _ : state) {
      TBlockReader rows(list, "<tr class=\"tr0\"", "<tr", "</tr>");
      while (!rows.Next().empty()) {
      }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
  });
}

}  // namespace

void RegisterToolkitBenchmarks() {
  for (const TBenchPage& page : BenchPages()) {
    if (page.FSite == "51job") RegisterFor(page);
  }
}
