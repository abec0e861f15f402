// End-to-end helpers for the site runs: one search through korvanta-cli
// --format events against korvanta-replay on the recorded sites, its output
// read back as events and cards, and the requests and events that
// tests/fixtures/sites/expected.json calls for.
//
// Sites are named by their folder under tests/fixtures/sites: "51job",
// "chinahr", "zhaopin", "58", "ganji". All texts are UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "JsonReader.h"
#include "Process.h"

// The folder of the recorded sites.
std::string SitesDir();

// Returns the site a URL belongs to ("51job", ..., "ganji"; by its host), or
// an empty text for a URL of no site.
std::string SiteOfUrl(const std::string& url);

// Returns urls split by site, each site's in their order. Sites are read
// side by side, so only the order within a site is fixed.
std::map<std::string, std::vector<std::string>> RequestsBySite(
    const std::vector<std::string>& urls);

// The sites of one search and their page counts, in any order.
using TSiteCounts = std::vector<std::pair<std::string, int>>;

struct TCliRun {
  TProcessResult FResult;
  std::vector<std::string> FRequests;  // URLs asked of the replay, in order
  std::vector<std::string> FEvents;    // "progress:" + text or "results:" + batch
};

// Runs korvanta-cli --format events for one search with http_proxy at a
// korvanta-replay. Without replayDirs the replay serves all recorded sites and
// is shared by the runs of the test program; with them, a replay of its own
// serves those folders. Lines of the output that are not events fail the test.
TCliRun RunCliSearch(const std::string& city, const std::string& keyword, const TSiteCounts& counts,
                     const std::vector<std::string>& replayDirs = {});

// One card read back from a page batch. The values are as the card holds
// them: "<" and ">" of fetched text stand as "&lt;" and "&gt;".
struct TCardText {
  int FNo = 0;
  std::string FSite, FUrl, FCompany, FTitle, FDate;
};

// Returns the cards of a page batch, in order; a card whose parts cannot be
// found fails the test.
std::vector<TCardText> CardsOf(const std::string& batch);

// Returns every card of the "results:" events, in order.
std::vector<TCardText> AllCards(const std::vector<std::string>& events);

// Returns "<" and ">" of text as "&lt;" and "&gt;", as a card writes them.
std::string EscapeAngles(const std::string& text);

// Returns a URL as expected.json and the manifests write it: "\xHH" stands
// for the byte HH.
std::string UrlBytes(const std::string& written);

// The parsed tests/fixtures/sites/expected.json.
const TJson& ExpectedSites();

// Returns the searches that expected.json lists for site, in file order.
std::vector<const TJson*> ExpectedSearches(const std::string& site);

// Returns the search that expected.json lists for site, city and keyword.
// Throws std::runtime_error when there is none.
const TJson& ExpectedSearch(const std::string& site, const std::string& city,
                            const std::string& keyword);

// Returns the card korvanta formats for one row of expected.json.
std::string ExpectedCard(int no, const std::string& siteName, const TJson& row);

// What a search must ask for and hand over, built from expected.json, and
// what korvanta-cli then says about the sites on standard error.
struct TExpectedRun {
  std::vector<std::string> FRequests;
  std::vector<std::string> FEvents;
  int FCardNo = 0;           // number of the last card so far
  std::string FOutcomeText;  // the lines about sites not plainly read
  int FExitStatus = 0;
};

// Appends the requests, events and outcome line of one site run of search
// with page count count to run, numbering its cards on from run.FCardNo.
void AppendExpectedRun(const TJson& search, int count, TExpectedRun& run);

// Returns the whole expected run of one search over sites (in search order,
// whatever the order of counts), "progress:close" included.
TExpectedRun ExpectedRun(const std::string& city, const std::string& keyword,
                         const TSiteCounts& counts);

// A site run checked against literal values: the URLs it asks for, the
// cards of each page batch, and chosen values of chosen cards.
struct TCardValue {
  int FNo;                         // card number (the run is the only site searched)
  std::string TCardText::*FField;  // &TCardText::FUrl, FCompany, FTitle or FDate
  std::string FValue;              // as the card holds it
};
struct TSiteCase {
  std::string FName;  // test name: letters, digits and "_"
  std::string FCity;
  std::string FKeyword;
  int FCount;
  std::vector<std::string> FRequests;  // every URL asked for, in order
  std::vector<int> FBatchSizes;        // cards per page, one per status text
  std::vector<TCardValue> FValues;
};

// Runs c with site as the only site and checks requests, status texts
// (siteName + "第N页"), batch sizes, numbering from 1, the site name of every
// card, the chosen values, the closing message, and what standard error and
// the exit status say of the site (as for the search in expected.json).
void CheckSiteCase(const std::string& site, const std::string& siteName, const TSiteCase& c);

void PrintTo(const TSiteCase& c, std::ostream* out);

// One search of expected.json with one page count.
struct TRecordedCase {
  std::string FSite, FCity, FKeyword;
  int FCount;
};
void PrintTo(const TRecordedCase& c, std::ostream* out);

// Returns every search of expected.json for site with the page counts 1, 2
// and expected.json's max_pages.
std::vector<TRecordedCase> RecordedCases(const std::string& site);

// Runs one search over counts and checks that the requests, the events, the
// lines about the sites and the exit status are exactly those that
// expected.json calls for.
void CheckExpectedSearch(const std::string& city, const std::string& keyword,
                         const TSiteCounts& counts);

// CheckExpectedSearch with c's site as the only site.
void CheckRecordedCase(const TRecordedCase& c);

// Runs a search over counts in which site finds no city: its entry page is
// entryHtml, served at entryUrl in place of the site's recorded folder.
// Checks that site asks for its entry page only and hands over nothing, and
// that the other sites run as expected.json says, numbered without a gap.
// A change-city page, named, on which a site's city lookup must give up.
struct TEntryCase {
  std::string FName;
  std::string FHtml;
};

void CheckCityNotFoundBetween(const std::string& site, const std::string& entryUrl,
                              const std::string& entryHtml, const std::string& city,
                              const std::string& keyword, const TSiteCounts& counts);
