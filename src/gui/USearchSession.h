// TSearchSession: the window's searches. It holds the search request the
// search form last passed, the searches started and not yet let go (all but
// the newest stopped), and the cards the current search handed over, by
// number: the card commands act on these, never on text read back from the
// page. A search's host reaches it on the main thread; it writes to the
// result panel through the browser bridge and to the status line.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UWindowSearchHost.h"
#include "search/USearchForm.h"
#include "search/USearchHost.h"

class TBrowserBridge;
class TStatusLine;
class TWindowJobMarks;
struct TElementQuery;
struct TPageSnapshot;

class TSearchSession : public QObject {
  Q_OBJECT

 public:
  TSearchSession(TBrowserBridge& bridge, TStatusLine& status);
  // Stops every search still running and joins its threads.
  ~TSearchSession() override;

  // Checks the search form of page (the ids of FormQuery). Returns true with
  // the request stored and 正在搜索 in the status line when a search can
  // start there; false with the reason shown, or when the page has no result
  // panel.
  bool TakeRequest(const TPageSnapshot& page);

  // Starts a search of the stored request in an emptied result panel; it
  // supersedes the searches still running.
  void Start();

  // Appends a page batch (HTML) to the result panel.
  void AppendResults(const std::string& html);

  // Keeps the values of cards the current search handed over.
  void KeepCards(const std::vector<TCard>& cards);

  // Returns the kept card whose number the page wrote as number (matched as
  // text: " 3" names no card), or nullptr.
  const TCard* FindCard(const std::string& number) const;

  // Stops every search still running, so that nothing of it reaches the
  // window any more, and lets go those that have ended.
  void StopSearches();

  // Forgets the cards and stops the searches: the page they filled is gone.
  void Forget();

  // Stops every search still running and waits until its threads have
  // ended; their fetches end at once.
  void EndSearches();

  // Returns the status line the searches write to.
  TStatusLine& Status() const { return FStatus; }

  // The search request the form last passed; each search's worker copies it
  // whole when it starts.
  TSearchRequest FRequest;

  // The jobs store behind the searches; it marks nothing until the program
  // opens it (RunKorvanta does).
  std::unique_ptr<TWindowJobMarks> FJobMarks;

 signals:
  // Emitted when a page of cards has been appended to the result panel and
  // its cards kept, before the jobs store is handed them (and tells what
  // it makes of them).
  void CardsAppended(const std::vector<TCard>& cards);
  // Emitted when the cards have been let go: a search starts in an emptied
  // result panel, or the page they filled is gone.
  void CardsForgotten();
  // Emitted when the newest search has read its request and starts.
  void SearchBegun(const TSearchRequest& request);
  // Emitted when the newest search starts reading site (its name).
  void SiteStarted(const std::string& site);
  // Emitted when the newest search has ended, done or failed.
  void SearchEnded();

 private:
  TBrowserBridge& FBridge;
  TStatusLine& FStatus;
  // The cards of the current search by their number as the page writes it.
  std::map<std::string, TCard> FCards;
  // The searches started and not yet let go; all but the newest are stopped.
  std::vector<TWindowSearch> FSearches;
};

// Returns what the search command reads: the form's inputs and the result panel.
TElementQuery FormQuery();

// Returns the search form as page (read with FormQuery) holds it.
TSearchForm ReadSearchForm(const TBrowserBridge& bridge, const TPageSnapshot& page);

// Fills the search form with request: its city and keyword, each site ticked
// with its page count when it has pages, unticked (its count left) otherwise.
void FillSearchForm(TBrowserBridge& bridge, const TSearchRequest& request);
