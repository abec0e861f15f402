// TSiteQueue: what one site run would hand over to the host, and what it
// would tell it beside, recorded on the site's own thread and taken in order
// on the worker thread, which hands it over at its place. Cards are recorded
// as values without numbers: the worker numbers them as it hands them over,
// so numbering does not depend on which site ran first.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "search/USearchHost.h"

// One recorded hand-over: the start of the run (told to the host), a status
// text, the cards of one result page, or, last, how the run fared.
struct TSiteHandOver {
  enum class TKind { kSiteStarting, kStatus, kBatch, kOutcome };
  TKind FKind = TKind::kStatus;
  std::string FStatus;        // kStatus: the text, ready to show; kSiteStarting: the site
  std::vector<TCard> FCards;  // kBatch: the page's cards; FNo is not set
  TSiteOutcome FOutcome;      // kOutcome
};

// Where a site run's hand-overs go, in the order they happen: straight to
// the search, or into the run's TSiteQueue.
using TSiteSink = std::function<void(TSiteHandOver item)>;

// Thrown by Push once the worker takes no more: it ends the site run early.
struct TSiteStopped {};

class TSiteQueue {
 public:
  TSiteQueue() = default;
  TSiteQueue(const TSiteQueue&) = delete;
  TSiteQueue& operator=(const TSiteQueue&) = delete;

  // Site thread: appends item. Throws TSiteStopped after Stop.
  void Push(TSiteHandOver item);

  // Site thread: marks the run as ended, normally (failure null) or by
  // failure, which Take throws again after every item pushed before it.
  void Finish(std::exception_ptr failure);

  // Worker thread: waits for the next item and moves it into item. Returns
  // false once the run has ended and every item is taken; throws the run's
  // failure in its place.
  bool Take(TSiteHandOver& item);

  // Worker thread: takes no more; later Pushes throw TSiteStopped. What is
  // still queued is dropped.
  void Stop();

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TSiteHandOver> FItems;
  bool FFinished = false;
  bool FStopped = false;
  std::exception_ptr FFailure;
};
