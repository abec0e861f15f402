// One whole site run over a fuzzed result page, through TJobSearch::Execute
// with a recording host. The lookup pages (entry page, Zhaopin's city page)
// come from the recorded site, so the city 北京 is found; every other
// address, every result page and next page, is answered with the fuzzed
// bytes. Built once per site: KORVANTA_FUZZ_SITE is its index in search
// order. Checked: the hand-overs come in order (a status text for page n,
// then its batch; "close" last, once); at most the requested pages are
// read; cards are numbered 1, 2, ... with this site's name; the fetched
// texts add no markup to a batch; title, company and date hold no "<".
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "pages/UCardHtml.h"
#include "search/UJobSearch.h"
#include "web/UCodePage.h"

#ifndef KORVANTA_FUZZ_SITE
#error "KORVANTA_FUZZ_SITE must name the site: its index in Sites()"
#endif

namespace {

const TJobSite& kSite = Sites()[KORVANTA_FUZZ_SITE];
const int kPageCount = 3;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Returns a manifest URL with its \xHH escapes undone.
std::string ManifestUrl(const std::string& written) {
  std::string url;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written.compare(i, 2, "\\x") == 0 && i + 3 < written.size()) {
      url += static_cast<char>(std::stoi(written.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      url += written[i];
    }
  }
  return url;
}

// The recorded entry and city pages of the site, by URL.
const std::map<std::string, std::string>& LookupPages() {
  static const std::map<std::string, std::string> kPages = [] {
    const std::string folder = std::string(KORVANTA_FIXTURES_DIR) + "/sites/" + SiteKey(kSite);
    std::map<std::string, std::string> pages;
    std::istringstream manifest(ReadWholeFile(folder + "/manifest.tsv"));
    std::string line;
    while (std::getline(manifest, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      std::istringstream columns(line);
      for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
      if (fields.size() < 4) continue;
      if (fields[3] == "entry.html" || fields[3].compare(0, 5, "city/") == 0) {
        pages[ManifestUrl(fields[0])] = ReadWholeFile(folder + "/" + fields[3]);
      }
    }
    return pages;
  }();
  return kPages;
}

class TFuzzSpider : public TwebSpider {
 public:
  TFuzzSpider(const std::string& page, std::vector<std::string>& log) : FPage(page), FLog(log) {}

  std::string GetPage(const std::string& address, bool) override {
    FLog.push_back(address);
    const auto found = LookupPages().find(address);
    return found != LookupPages().end() ? found->second : FPage;
  }

 private:
  const std::string& FPage;
  std::vector<std::string>& FLog;
};

struct TEvent {
  bool FResults;
  std::string FText;
  std::vector<TCard> FCards;
};

class TRecordingHost : public TSearchHost {
 public:
  TSearchRequest ReadParams() override {
    ++FReads;
    TSearchRequest request;
    request.FCity = u8"北京";
    request.FKeyword = "java";
    request.FPages[SiteNo(kSite)] = kPageCount;
    return request;
  }
  void ShowProgress(const std::string& message) override {
    FEvents.push_back({false, message, {}});
  }
  void ShowResults(const std::vector<TCard>& cards) override {
    FEvents.push_back({true, CardsHtml(cards), cards});
  }

  int FReads = 0;
  std::vector<TEvent> FEvents;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string& kSiteName = kSite.FSiteName;
  static const std::string kStatusStart = kSite.FSiteName + u8"第";
  static const std::string kStatusEnd = u8"页";
  const std::string page(reinterpret_cast<const char*>(data), size);

  TRecordingHost host;
  std::vector<std::string> fetched;
  TJobSearch worker(host, [&] { return std::make_unique<TFuzzSpider>(page, fetched); });
  worker.Execute();

  // Markup of one card with empty values: a batch holds exactly that per card.
  const std::string emptyCard = CardHtml(TCard());
  const std::size_t opens = CountByte(emptyCard, '<'), closes = CountByte(emptyCard, '>');

  FUZZ_CHECK(host.FReads == 1, "the request is read once");
  FUZZ_CHECK(!host.FEvents.empty() && !host.FEvents.back().FResults &&
                 host.FEvents.back().FText == "close",
             "the search ends with \"close\"");
  const std::size_t pages = (host.FEvents.size() - 1) / 2;
  FUZZ_CHECK(host.FEvents.size() == 2 * pages + 1, "a status text without its batch");
  FUZZ_CHECK(pages >= 1 && pages <= kPageCount, std::to_string(pages) + " pages read");
  // Distinct addresses: a run may fetch its first result page twice (a layout probe).
  const std::set<std::string> addresses(fetched.begin(), fetched.end());
  FUZZ_CHECK(addresses.size() <= LookupPages().size() + pages,
             std::to_string(addresses.size()) + " addresses fetched");

  std::int32_t cardNo = 0;
  for (std::size_t n = 1; n <= pages; ++n) {
    const TEvent& status = host.FEvents[2 * n - 2];
    const TEvent& batch = host.FEvents[2 * n - 1];
    FUZZ_CHECK(!status.FResults && status.FText == kStatusStart + std::to_string(n) + kStatusEnd,
               "status text " + Show(status.FText));
    FUZZ_CHECK(batch.FResults, "page " + std::to_string(n) + " has no batch");
    for (const TCard& card : batch.FCards) {
      FUZZ_CHECK(card.FNo == ++cardNo, "card " + std::to_string(card.FNo) + " out of order");
      FUZZ_CHECK(card.FSite == kSiteName, "site name " + Show(card.FSite));
      for (const std::string* value : {&card.FTitle, &card.FCompany, &card.FDate}) {
        FUZZ_CHECK(value->find('<') == std::string::npos, "a tag is left in " + Show(*value));
      }
    }
    FUZZ_CHECK(CountByte(batch.FText, '<') == opens * batch.FCards.size() &&
                   CountByte(batch.FText, '>') == closes * batch.FCards.size(),
               "a fetched text added markup to the batch");
  }
  return 0;
}
