// korvanta-store-bench: what remembering costs a search. A jobs store is
// first filled with JOBS made-up jobs; then one search over all five sites,
// through the proxy that http_proxy names (korvanta-replay), runs in turn
// without the store (as korvanta-cli --no-history) and with it (the cards
// handed to the writer thread page by page, as the hosts do). Prints one JSON
// line: the seconds of every run to kSearchEnded, which is what the cards wait
// for, and with the store also until the writer has every page; the processor
// seconds of every search without the store (all its threads) and of the
// writer thread with it; the costs as ratios of the medians; the store's size
// in bytes.
//
//   korvanta-store-bench CITY KEYWORD PAGES RUNS JOBS
// CITY and KEYWORD in UTF-8; PAGES per site.
#include <curl/curl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "search/UJobSearch.h"
#include "search/USearchHost.h"
#include "store/UJobsStore.h"
#include "store/UJobsWriter.h"
#include "store/URememberedSearch.h"

namespace {

// Counts the cards and hands them over as the hosts do: given a writer, they
// are remembered; without one, only the same-job marks are made, as with
// korvanta-cli --no-history.
class TBenchHost : public TSearchHost {
 public:
  TBenchHost(TSearchRequest request, TJobsWriter* writer)
      : FRequest(std::move(request)), FWriter(writer) {}
  TSearchRequest ReadParams() override {
    // Each page counts as shown as it comes, as in the window: the most the
    // store writes while the search runs.
    FSearch =
        std::make_unique<TRememberedSearch>(FWriter, FRequest, nullptr, TShowing::AsHandedOver);
    return FRequest;
  }
  void ShowProgress(const std::string& message) override {
    FLast = message;
    if (message == kSearchEnded) FClosed = std::chrono::steady_clock::now();
  }
  void ShowResults(const std::vector<TCard>& cards) override {
    FCards += cards.size();
    FSearch->Page(cards, nullptr);
  }
  void ShowOutcomes(const std::vector<TSiteOutcome>& outcomes) override {
    FSearch->End(outcomes, [this](const TSearchTally& tally) { FTally = tally; });
  }

  std::size_t FCards = 0;
  std::string FLast;
  std::chrono::steady_clock::time_point FClosed;
  TSearchTally FTally;

 private:
  TSearchRequest FRequest;
  TJobsWriter* FWriter;
  std::unique_ptr<TRememberedSearch> FSearch;
};

// Fills the store of folder with jobs made-up jobs of 1 000 searches.
bool Fill(const std::string& folder, long jobs) {
  TStoreOpening opening = OpenJobsStore(folder);
  if (!opening.FStore) return false;
  const long perSearch = std::max(1L, jobs / 1000);
  for (long done = 0; done < jobs;) {
    const std::int64_t search =
        opening.FStore->BeginSearch({"2026-01-01T09:00:00", "北京", "java", "58同城 10"});
    std::vector<TJobValues> page;
    for (long i = 0; i < perSearch && done < jobs; ++i, ++done) {
      page.push_back(TJobValues{"58同城",
                                "http://bj.58.com/tech/" + std::to_string(done) + "x.shtml",
                                "Java工程师 " + std::to_string(done % 977),
                                "北京某某科技有限公司" + std::to_string(done % 5003), "12-15"});
    }
    opening.FStore->RememberPage(search, page, "2026-01-01");
    opening.FStore->MarkShown(search, "2026-01-01");
    const int cards = static_cast<int>(page.size());
    opening.FStore->EndSearch(search, TSearchEnding{TSearchEnd::Finished, cards, cards, "", ""});
  }
  return opening.FStore->JobCount() >= jobs;
}

std::uintmax_t StoreBytes(const std::string& folder) {
  std::uintmax_t bytes = 0;
  for (const char* name : {"/jobs.sqlite", "/jobs.sqlite-wal"}) {
    std::error_code error;
    const auto size = std::filesystem::file_size(folder + name, error);
    if (!error) bytes += size;
  }
  return bytes;
}

// Returns the processor seconds clock has counted.
double CpuSeconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Returns the processor seconds of writer's thread so far.
double WriterCpuSeconds(TJobsWriter& writer) {
  double seconds = 0;
  writer.Post([&seconds](TJobsStore*) { seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID); });
  writer.Drain();
  return seconds;
}

std::string JsonList(const std::vector<double>& values) {
  std::string list = "[";
  for (double value : values) list += (list.size() > 1 ? ", " : "") + std::to_string(value);
  return list + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || std::atoi(argv[3]) <= 0 || std::atoi(argv[4]) <= 0 || std::atol(argv[5]) < 0) {
    std::fprintf(stderr, "usage: korvanta-store-bench CITY KEYWORD PAGES RUNS JOBS\n");
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  TSearchRequest request;
  request.FCity = argv[1];
  request.FKeyword = argv[2];
  request.FPages[SiteNo("51job")] = request.FPages[SiteNo("chinahr")] =
      request.FPages[SiteNo("zhaopin")] = std::atoi(argv[3]);
  request.FPages[SiteNo("58")] = request.FPages[SiteNo("ganji")] =
      request.FPages[SiteNo("zhaopin")];
  const int runs = std::atoi(argv[4]);
  const long jobs = std::atol(argv[5]);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("korvanta-store-bench-" + std::to_string(::getpid()));
  const auto fillStart = std::chrono::steady_clock::now();
  if (!Fill(folder.string(), jobs)) {
    std::fprintf(stderr, "korvanta-store-bench: the store in %s could not be filled\n",
                 folder.c_str());
    return 1;
  }
  const double fillSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count();
  const std::uintmax_t filledBytes = StoreBytes(folder.string());

  // Per way: the seconds to kSearchEnded (what the user waits for) and, with the
  // store, until the writer has every page; the processor seconds of the
  // search without the store and of the writer with it.
  std::vector<double> plain, stored, written, plainCpu, writerCpu;
  std::size_t cards = 0;
  {
    TJobsWriter writer(folder.string(), nullptr);
    // One warm-up of each, then the two in turn, so that both meet the same
    // load on the machine.
    for (int run = -1; run < runs; ++run) {
      for (TJobsWriter* store : {static_cast<TJobsWriter*>(nullptr), &writer}) {
        TBenchHost host(request, store);
        const double writerStart = store != nullptr ? WriterCpuSeconds(*store) : 0;
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        TJobSearch(host).Execute();
        if (store != nullptr) store->Drain();
        const double cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        const double writerSeconds = store != nullptr ? WriterCpuSeconds(*store) - writerStart : 0;
        const double seconds = std::chrono::duration<double>(host.FClosed - start).count();
        const double writtenSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (host.FLast != kSearchEnded || host.FCards == 0 ||
            (cards != 0 && host.FCards != cards) ||
            (store != nullptr && !host.FTally.FRemembered)) {
          std::fprintf(stderr, "korvanta-store-bench: a search went wrong (%zu cards%s)\n",
                       host.FCards,
                       store != nullptr && !host.FTally.FRemembered ? ", not remembered: " : "");
          return 1;
        }
        cards = host.FCards;
        if (run >= 0) (store != nullptr ? stored : plain).push_back(seconds);
        if (run >= 0 && store == nullptr) plainCpu.push_back(cpuSeconds);
        if (run >= 0 && store != nullptr) {
          written.push_back(writtenSeconds);
          writerCpu.push_back(writerSeconds);
        }
      }
    }
  }
  std::printf(
      "{\"jobs\": %ld, \"fill_seconds\": %.1f, \"store_bytes_filled\": %ju, "
      "\"store_bytes_after\": %ju, \"cards\": %zu, \"without_store\": %s, \"with_store\": %s, "
      "\"with_store_written\": %s, \"search_cpu\": %s, \"writer_cpu\": %s, \"cost\": %.4f, "
      "\"cost_until_written\": %.4f, \"cpu_cost\": %.4f}\n",
      jobs, fillSeconds, filledBytes, StoreBytes(folder.string()), cards, JsonList(plain).c_str(),
      JsonList(stored).c_str(), JsonList(written).c_str(), JsonList(plainCpu).c_str(),
      JsonList(writerCpu).c_str(), Median(stored) / Median(plain) - 1,
      Median(written) / Median(plain) - 1, Median(writerCpu) / Median(plainCpu));
  std::filesystem::remove_all(folder);
  curl_global_cleanup();
  return 0;
}
