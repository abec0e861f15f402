// The words every front end tells how a search fared with, in one table per
// kind of outcome: the Chinese of the window's status line and quick view
// beside the English of korvanta-cli's standard error and of the jobs store's
// record of a search. A "{name}" in them stands for a
// value that FilledIn puts there. The front ends choose the row and fill it
// in; they keep no words of their own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "search/USiteOutcome.h"

// Why a page of a site run failed, as the words tell it.
enum class TFailureCause {
  HostNotResolved,
  ConnectionRefused,
  NoAnswer,      // connected, then no answer within the limit
  NoConnection,  // no connection within the limit
  ConnectionBroken,
  BodyTooLarge,
  AddressRefused,
  NotUtf8,
  Stopped,
  FetchFailed,    // any other failed fetch
  ServerError,    // HTTP 5xx
  PageGone,       // HTTP 404 or 410
  AccessRefused,  // HTTP 401 or 403
  OtherStatus,    // any other status that is not 2xx
  NotRecognised,  // came whole with a good status, but is not the page the run needs
  CardLimit,      // held more cards than a limit allows
};

// The words of one outcome. An empty text means the outcome is not told.
struct TOutcomeWords {
  const char* FChinese;
  const char* FEnglish;
};

// Returns the cause of failure: its card limit if it has one, else how its
// fetch failed, else the error status it answered with, else not recognised.
TFailureCause CauseOf(const TPageFailure& failure);

// The values of a text's "{name}"s.
using TWordValues = std::vector<std::pair<const char*, std::string>>;

// Returns the values the words of failure take.
TWordValues FailureValues(const TPageFailure& failure);

// Returns the words of a failure with that cause. Chinese: why, in a few
// words ("服务器错误 {status}"); English: the page, its address and why
// ("{page} {address} answered HTTP {status}"). Values: status, seconds (of
// the limit), page (the page's English name), page_no, address, limit.
const TOutcomeWords& CauseWords(TFailureCause cause);

// Returns the words of a site run that ended in state: Chinese, the site and
// why in the window's summary ("{site}（第{page_no}页起{reason}）"); English,
// korvanta-cli's line ("{site}: could not be read: {failure}"). Neither tells
// a site that was read, and only English a city the site does not list.
// Values: site, city, page_no, pages_before, reason (Chinese CauseWords),
// failure (English CauseWords).
const TOutcomeWords& StateWords(TSiteState state);

// Returns how the jobs store records a site run that ended in state:
// "read", "city not listed", "not read", "stopped early", "stopped at the
// card limit".
const char* StateRecordWords(TSiteState state);

// Returns the English name of a run's page: "the city list", "the city page",
// "the probe of result page 1", "result page {page_no}".
const char* PageWords(TSitePage page);

// How a remembered search ended. Until the store hears otherwise it was
// interrupted (the program was killed, or crashed).
enum class TSearchEnd { Finished, Stopped, Closed, Interrupted, NotRemembered };

// Returns how the history words end: "finished", "stopped by a newer search",
// "window closed", "interrupted", "not remembered (store)".
const char* SearchEndText(TSearchEnd end);

// Returns words with each "{name}" replaced by the value of that name.
// Throws std::logic_error when words name a value that values lacks.
std::string FilledIn(const char* words, const TWordValues& values);
