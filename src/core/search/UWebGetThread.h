// TWebGetThread: one search on a thread of its own. It copies the request
// from its host, runs the ticked sites in fixed order (51job, ChinaHR,
// Zhaopin, 58, Ganji), hands over a status text before each result page and
// one batch of numbered result cards after it, and ends with "close".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/UProjConst.h"
#include "search/USearchHost.h"
#include "search/USites.h"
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
  // from ending. A failure that ends the search is written to standard error
  // and followed by "close" for the host, so the status line does not keep
  // showing the last page.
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

  // The site table names the site runs below.
  friend const std::array<TJobSite, kSiteCount>& Sites();

  // The three hand-overs: they call the host with FMessage (and FBatchCards).
  void ReadParams();
  void ShowProgress();
  void ShowResults();

  // The pieces every site run shares, in the order of its steps:
  // takes the anchors ("<a" through "</a>") out of cityBlock one by one and,
  // in the first whose text holds FCity, returns the text between valueStart
  // and valueEnd; empty when no anchor holds the city;
  std::string CityValue(std::string cityBlock, const std::string& valueStart,
                        const std::string& valueEnd);
  // hands over the site's name + "第" + FPageNo + "页";
  void HandOverProgress();
  // numbers the next card (FCardNo + 1) of the site and appends it to batch;
  void AddCard(TPageBatch& batch, const std::string& url, const std::string& company,
               const std::string& title, const std::string& date);
  // hands batch over, also when it holds no card.
  void HandOverBatch(TPageBatch&& batch);

  // The site runs, one per site of Sites(); each runs with FSite set to its site.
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
  TSearchRequest FRequest;          // as the host handed it over
  const TJobSite* FSite = nullptr;  // the site being run
  // The number of the last card and of the current result page, counted on
  // from the request's.
  std::int32_t FCardNo = 0;
  std::int32_t FPageNo = 0;
  std::string FMessage;
  std::vector<TCard> FBatchCards;  // the cards of FMessage when it is a page batch
};
