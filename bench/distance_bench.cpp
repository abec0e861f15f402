// korvanta-distance-bench: one search over all five sites through the proxy
// that http_proxy names (korvanta-replay, with or without distance), run in
// three ways in turn: one site after another with a new connection for every
// fetch (as the program read them before it kept connections), one after
// another over kept connections, and side by side. Prints one JSON line: the
// seconds of every run of each, from the request read to the end of the search (kSearchEnded).
//
//   korvanta-distance-bench CITY KEYWORD PAGES RUNS
// CITY and KEYWORD in UTF-8; PAGES per site.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "search/UJobSearch.h"
#include "search/USearchHost.h"

namespace {

// Takes the hand-overs and keeps only how many cards came and the last text.
class TCountingHost : public TSearchHost {
 public:
  explicit TCountingHost(TSearchRequest request) : FRequest(std::move(request)) {}
  TSearchRequest ReadParams() override { return FRequest; }
  void ShowProgress(const std::string& message) override { FLast = message; }
  void ShowResults(const std::vector<TCard>& cards) override { FCards += cards.size(); }

  std::size_t FCards = 0;
  std::string FLast;

 private:
  TSearchRequest FRequest;
};

// A fetcher that keeps no connection: every fetch has a fetcher of its own.
class TFreshSpider : public TwebSpider {
 public:
  std::string GetPage(const std::string& address, bool includeHeaders) override {
    return TwebSpider().GetPage(address, includeHeaders);
  }
};

// One way to run the search.
struct TWay {
  const char* FName;
  TJobSearch::TSiteOrder FOrder;
  TJobSearch::TSpiderFactory FFactory;  // null: the program's own fetcher
};

// Runs the search once; returns its seconds and sets cards, or returns a
// negative time when it did not end with kSearchEnded.
double RunOnce(const TSearchRequest& request, const TWay& way, std::size_t& cards) {
  TCountingHost host(request);
  const auto start = std::chrono::steady_clock::now();
  TJobSearch(host, way.FFactory, way.FOrder).Execute();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cards = host.FCards;
  return host.FLast == kSearchEnded ? seconds : -1;
}

std::string JsonList(const std::vector<double>& values) {
  std::string list = "[";
  for (double value : values) {
    if (list.size() > 1) list += ", ";
    list += std::to_string(value);
  }
  return list + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::atoi(argv[3]) <= 0 || std::atoi(argv[4]) <= 0) {
    std::fprintf(stderr, "usage: korvanta-distance-bench CITY KEYWORD PAGES RUNS\n");
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  TSearchRequest request;
  request.FCity = argv[1];
  request.FKeyword = argv[2];
  for (const TJobSite& site : Sites()) request.FPages[SiteNo(site)] = std::atoi(argv[3]);
  const int runs = std::atoi(argv[4]);

  using TOrder = TJobSearch::TSiteOrder;
  const TWay ways[] = {
      {"one_after_another_new_connections", TOrder::kOneAfterAnother,
       [] { return std::make_unique<TFreshSpider>(); }},
      {"one_after_another", TOrder::kOneAfterAnother, nullptr},
      {"side_by_side", TOrder::kSideBySide, nullptr},
  };
  const std::size_t kWays = std::size(ways);
  std::vector<std::vector<double>> times(kWays);
  std::vector<std::size_t> cards(kWays);
  // One warm-up of each, then the ways in turn, so that all meet the same
  // load on the machine.
  for (int run = -1; run < runs; ++run) {
    for (std::size_t way = 0; way < kWays; ++way) {
      const double seconds = RunOnce(request, ways[way], cards[way]);
      if (seconds < 0) {
        std::fprintf(stderr, "korvanta-distance-bench: a search did not end with \"close\"\n");
        return 1;
      }
      if (cards[way] != cards[0] || cards[way] == 0) {
        std::fprintf(stderr, "korvanta-distance-bench: %zu cards %s, %zu %s\n", cards[0],
                     ways[0].FName, cards[way], ways[way].FName);
        return 1;
      }
      if (run >= 0) times[way].push_back(seconds);
    }
  }
  std::printf("{\"searches\": %zu, \"cards\": %zu", kWays * (runs + 1), cards[0]);
  for (std::size_t way = 0; way < kWays; ++way) {
    std::printf(", \"%s\": %s", ways[way].FName, JsonList(times[way]).c_str());
  }
  std::printf("}\n");
  curl_global_cleanup();
  return 0;
}
