// TWindowJobMarks: the jobs store behind the window's searches. The window's search
// host of each search hands it the search's request, cards and outcomes, or
// its stop, on the main thread; it keeps each search's memory until the
// search ends or is stopped, remembers the cards on a writer thread of its
// own and marks the newest search's cards in the result panel: "新" for a job
// no earlier search showed, on both cards of a job that two sites showed in
// the same search "同 " and the other card's site (a link to that card), and
// its status and the day it was set for a job with a status, or whose copy
// on another site has one ("已投递 12-10"). A page
// handed over is in the panel, so its jobs count as shown. When the store
// fails a search, no card of it keeps "新" and the status line says why once
// the search has ended, beside any site failures, until the next search.
// Each mark is an element of its own after the card's content. Until Open is
// called there is no store and no mark.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UBrowserBridge.h"
#include "search/USearchHost.h"
#include "search/USiteOutcome.h"
#include "store/URememberedSearch.h"

class TStatusLine;
class TWindowSearchHost;

class TWindowJobMarks : public QObject {
  Q_OBJECT

 public:
  // Tells status of the store's troubles and marks cards through bridge.
  TWindowJobMarks(TStatusLine& status, TBrowserBridge& bridge);
  // Writes what was handed over before, then joins the writer thread.
  ~TWindowJobMarks() override;
  TWindowJobMarks(const TWindowJobMarks&) = delete;
  TWindowJobMarks& operator=(const TWindowJobMarks&) = delete;

  // Opens the jobs store of folder on the writer thread; a store that had to
  // be moved aside or cannot be opened is told in the status line.
  void Open(const std::string& folder);

  // Main thread: the search of host search has read request; it is the
  // newest search from now on.
  void BeginSearch(const TWindowSearchHost* search, const TSearchRequest& request);

  // Main thread: the result page of cards has been appended to the panel.
  // A search that has ended or was stopped remembers nothing more.
  void Page(const TWindowSearchHost* search, const std::vector<TCard>& cards);

  // Main thread: the search has ended with outcomes, and its memory goes.
  // When no site failed, the status line then says how many of its jobs
  // were new; when the store failed it, what went wrong, after the sites'
  // failures.
  void EndSearch(const TWindowSearchHost* search, const std::vector<TSiteOutcome>& outcomes);

  // Main thread: the search was stopped before it ended (a newer search),
  // and its memory goes; the pages it handed over are still written.
  void StopSearch(const TWindowSearchHost* search);

  // Main thread: the window closes; every search still running is noted as
  // ended by that.
  void WindowClosing();

  // Main thread: true while the store is to mark the newest search's cards
  // (CardsRemembered), false once it has failed that search or without one.
  bool MarksComing() const;

  // The writer thread of the jobs store, on which the window's other store
  // work runs in order with the searches'; nullptr until Open.
  TJobsWriter* Writer() const { return FWriter.get(); }

  // Runs work on the writer thread with the store (null when it could not
  // be opened), then what work returns on receiver's thread. Returns false,
  // doing nothing, until Open. REQUIRES: receiver outlives this object.
  bool OnStore(QObject* receiver, std::function<std::function<void()>(TJobsStore* store)> work);

 signals:
  // Emitted on the main thread each time marks have been added to the
  // newest search's cards (a page's, or the "新" the store gave them later).
  void CardsMarked();
  // Emitted on the main thread when the newest search's page of cards has
  // been handed over: of cards, each shows the job of the earlier card
  // sameAs (0: none).
  void SameJobsFound(const std::vector<TCard>& cards, const std::vector<std::int32_t>& sameAs);
  // Emitted on the main thread when the store has told, for the newest
  // search's cards, which are new and their jobs' statuses.
  void CardsRemembered(const std::vector<TCardMark>& marked);
  // Emitted on the main thread when the store has failed the newest search:
  // no card of it is remembered from now on, and the status line says why.
  void MarksLeftOut();

 private:
  struct TSearch {
    int FSerial;
    std::unique_ptr<TRememberedSearch> FMemory;
    std::map<std::int32_t, std::string> FSites;  // each card's site, by number
  };

  // Runs call on the main thread later, unless this has gone.
  void Later(std::function<void(TWindowJobMarks& marks)> call);
  // Appends the marks to the cards, if serial is still the newest search.
  void AddMarks(int serial, const std::vector<TBrowserBridge::TMark>& marks);

  // Notes that the store failed search serial, told as told.
  void StoreFailed(int serial, const std::string& told);

  TStatusLine& FStatus;
  TBrowserBridge& FBridge;
  std::unique_ptr<TJobsWriter> FWriter;
  std::map<const TWindowSearchHost*, TSearch> FSearches;
  int FNewest = 0;
  std::string FOpenTrouble;   // why the store is left out of every search
  std::string FStoreTrouble;  // what the store did to the newest search
};
