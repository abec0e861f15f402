// TWebGetThread: one search on a thread of its own. It copies the request
// from its host, runs the ticked sites in fixed order (51job, ChinaHR,
// Zhaopin, 58, Ganji), hands over a status text before each result page and
// one batch of numbered result cards after it, and ends with "close". Beside
// the hand-overs it tells the host as each site run starts and, after
// "close", how every site run fared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/UProjConst.h"
#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "text/UStringPlus.h"
#include "web/USystem.h"
#include "web/UWebSpider.h"

class TWebGetThread {
 public:
  // Makes the fetcher a worker uses; tests answer fetches from memory with it.
  using TSpiderFactory = std::function<std::unique_ptr<TwebSpider>()>;

  // REQUIRES: host outlives the search (or the process ends first).
  explicit TWebGetThread(TSearchHost& host, TSpiderFactory spiderFactory = nullptr);
  TWebGetThread(const TWebGetThread&) = delete;
  TWebGetThread& operator=(const TWebGetThread&) = delete;

  // Runs one search on a new detached thread and returns at once. The thread
  // owns the worker; nothing waits for it and it never keeps the process
  // from ending.
  static void Start(TSearchHost& host, TSpiderFactory spiderFactory = nullptr);

  // The thread body: the whole search on the calling thread. A failure thrown
  // by the host ends it without the closing message and is thrown on.
  void Execute();

  // Returns one result card for the current FCardNo; "<" and ">" in the four
  // fetched values become "&lt;" and "&gt;".
  std::string FormatCard(const std::string& siteName, const std::string& url,
                         const std::string& company, const std::string& title,
                         const std::string& date) const;

  // Returns the 27 province names that end an anchor early on the 51job city page.
  static std::vector<std::string> ProvinceNames();

 private:
  // The cards of one result page, as HTML and as values.
  struct TPageBatch {
    std::string FHtml;
    std::vector<TCard> FCards;
  };

  // The three hand-overs: they call the host with FMessage (and FBatchCards).
  void ReadParams();
  void ShowProgress();
  void ShowResults();

  // The pieces every site run shares, in the order of its page loop:
  // hands over statusPrefix + FPageNo + "页";
  void HandOverProgress(const std::string& statusPrefix);
  // numbers the next card (FCardNo + 1) and appends it to batch;
  void AddCard(TPageBatch& batch, const std::string& siteName, const std::string& url,
               const std::string& company, const std::string& title, const std::string& date);
  // hands batch over, also when it holds no card.
  void HandOverBatch(TPageBatch&& batch);

  // The outcome notes of the site runs (USiteOutcome.h), each on the fetch
  // just made: a run begins (and its host is told);
  void BeginSiteRun(const std::string& siteName);
  // the city was not found on the city list just fetched (listRecognised:
  // the list's markers were there);
  void NoteCityNotFound(bool listRecognised);
  // a lookup page was fetched (recognised: it held what the run looks for);
  void NoteLookupPage(TSitePage page, bool recognised);
  // the probe was fetched;
  void NoteProbe();
  // result page FPageNo was fetched and cut into batch.
  void NoteResultPage(const TPageBatch& batch);

  void Search51job();
  void SearchChinahr();
  void SearchZhaopin();
  void Search58();
  void SearchGanji();

  TSearchHost& FHost;
  TSpiderFactory FSpiderFactory;

  std::unique_ptr<TProjConst> FProjConst;
  std::unique_ptr<TStringPlus> FStringPlus;
  std::unique_ptr<TSystem> FSystem;
  std::unique_ptr<TwebSpider> FSpider;
  std::string FCity;
  std::string FKeyword;
  std::int32_t FCardNo = 0;
  std::int32_t FPageNo = 0;
  std::int32_t FPages51job = 0;
  std::int32_t FPagesChinahr = 0;
  std::int32_t FPagesZhaopin = 0;
  std::int32_t FPages58 = 0;
  std::int32_t FPagesGanji = 0;
  std::string FMessage;
  std::vector<TCard> FBatchCards;  // the cards of FMessage when it is a page batch
  TSiteOutcomes FOutcomes;
};
