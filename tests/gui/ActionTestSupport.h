// Helpers for the tests of the result actions: searches started from the
// window's page, card links clicked, and what the recorded sites'
// expected.json lists. Texts of expected.json are UTF-8.
#pragma once

#include <array>
#include <string>
#include <vector>

class TForm2;
class TJson;

// Fills the search form in form's page (a site is ticked when its page count,
// in search order, is above 0), clicks "开始搜索" with the mouse and returns
// true once the search has ended (the status line emptied); false when that
// takes over 60 seconds.
bool RunSearch(TForm2& form, const char* cityUtf8, const char* keyword,
               const std::array<int, 5>& pages);

// Clicks link "a1_" (quick view), "a2_" (browser view) or "a3_" (save) of
// card no with the mouse. Returns false when the page has no such link.
bool ClickCardLink(TForm2& form, const char* link, int no);

// Returns the rows of the first result page that expected.json lists for a
// site (its folder name: "51job", "chinahr", ...), city and keyword.
const TJson& FirstPageRows(const std::string& site, const std::string& city,
                           const std::string& keyword);

// Returns the quick-view cases of expected.json: objects with "site", "url"
// and "text" (an empty text for the job pages built to fail).
const std::vector<TJson>& ExpectedQuickViews();

// Returns the quick-view text that expected.json lists for the job at url.
// Throws std::runtime_error when it lists none.
const std::string& ExpectedQuickView(const std::string& url);
