// TWebGetThread: one search on a thread of its own. It copies the request
// from its host, runs the ticked sites in fixed order (51job, ChinaHR,
// Zhaopin, 58, Ganji), hands over a status text before each result page and
// one batch of numbered result cards after it, and ends with "close". Beside
// the hand-overs it tells the host as each site run starts and, after
// "close", how every site run fared.
// The sites are read side by side, each on a thread of its own with its own
// fetcher; the host still sees exactly what reading them one after another
// hands over and tells, in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/UProjConst.h"
#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "search/USiteQueue.h"
#include "search/USites.h"
#include "text/UStringPlus.h"
#include "web/USystem.h"
#include "web/UWebSpider.h"

class TWebGetThread {
 public:
  // Makes the fetcher a worker uses; tests answer fetches from memory with it.
  using TSpiderFactory = std::function<std::unique_ptr<TwebSpider>()>;

  // How the ticked sites are read. One after another is the reference the
  // side-by-side run must equal; tests compare the two.
  enum class TSiteOrder { kSideBySide, kOneAfterAnother };

  // REQUIRES: host outlives the search (or the process ends first);
  // spiderFactory may be called on several threads at once.
  explicit TWebGetThread(TSearchHost& host, TSpiderFactory spiderFactory = nullptr,
                         TSiteOrder order = TSiteOrder::kSideBySide);
  TWebGetThread(const TWebGetThread&) = delete;
  TWebGetThread& operator=(const TWebGetThread&) = delete;

  // Runs one search on a new detached thread and returns at once. The thread
  // owns the worker; nothing waits for it and it never keeps the process
  // from ending. A failure that ends the search is written to standard error
  // and followed by "close" for the host, so the status line does not keep
  // showing the last page.
  static void Start(TSearchHost& host, TSpiderFactory spiderFactory = nullptr);

  // The thread body: the whole search, handed over from the calling thread.
  // A failure thrown by the host, or by a site run, ends it without the
  // closing message and is thrown on; the sites still running stop at their
  // next hand-over.
  void Execute();

  // Returns one result card for the current FCardNo; "<" and ">" in the four
  // fetched values become "&lt;" and "&gt;".
  std::string FormatCard(const std::string& siteName, const std::string& url,
                         const std::string& company, const std::string& title,
                         const std::string& date) const;

  // Returns the 27 province names that end an anchor early on the 51job city page.
  static std::vector<std::string> ProvinceNames();

 private:
  // The cards of one result page, as values not yet numbered.
  struct TPageBatch {
    std::vector<TCard> FCards;
  };

  // Makes the fetcher, toolkit and helpers a site run uses.
  void MakeTools();
  // Keeps request as the search to run.
  void TakeRequest(const TSearchRequest& request);
  // Runs sites: the first on this thread, handing over at once, every later
  // one on a thread of its own into its queue, which is handed over in site
  // order once the sites before it are done.
  void RunSideBySide(const std::vector<const TJobSite*>& sites);
  // Runs site on this thread, its start told first.
  void RunSite(const TJobSite& site);
  // Starts site's run on a new detached thread with a site worker of its own, which
  // records its hand-overs, the start of its run and at last its outcome into
  // the returned queue; returns null when no thread can be started.
  std::shared_ptr<TSiteQueue> StartSite(const TJobSite& site) const;
  // Hands over what queue holds, in order, until its run has ended; tells the
  // host of the run's start and keeps its outcome, each at its place.
  void HandOverQueued(TSiteQueue& queue);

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
  // appends a card of the site to batch, numbered when it is handed over;
  void AddCard(TPageBatch& batch, const std::string& url, const std::string& company,
               const std::string& title, const std::string& date);
  // hands batch over, also when it holds no card. A site worker records
  // these hand-overs into FQueue instead.
  void HandOverBatch(TPageBatch&& batch);
  // Numbers cards on from FCardNo, formats them and hands them over as one batch.
  void HandOverCards(std::vector<TCard>&& cards);

  // The outcome notes of the site runs (USiteOutcome.h), each on the fetch
  // just made: the run of FSite begins (and its host is told);
  void BeginSiteRun();
  // the city was not found on the city list just fetched (listRecognised:
  // the list's markers were there);
  void NoteCityNotFound(bool listRecognised);
  // a lookup page was fetched (recognised: it held what the run looks for);
  void NoteLookupPage(TSitePage page, bool recognised);
  // the probe was fetched;
  void NoteProbe();
  // result page FPageNo was fetched and cut into batch.
  void NoteResultPage(const TPageBatch& batch);

  // The site runs, one per site of Sites(); each runs with FSite set to its site.
  void Search51job();
  void SearchChinahr();
  void SearchZhaopin();
  void Search58();
  void SearchGanji();

  TSearchHost& FHost;
  TSpiderFactory FSpiderFactory;
  TSiteOrder FSiteOrder;
  std::shared_ptr<TSiteQueue> FQueue;  // set in a site worker: where its hand-overs go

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
  TSiteOutcomes FOutcomes;
};
