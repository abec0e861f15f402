// The notice page read at start-up: up to four marker-delimited entries that
// show a message, demand an upgrade, fill the banner and set the footer text
// of exported pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "web/UFetchLimits.h"

class TwebSpider;

// What the notice page asks of the window.
struct TNoticeInfo {
  std::string FMessage;  // shown in a message box when not empty
  bool FForce = false;   // true: show the upgrade page instead of the search page
  // Both set from a well-formed redirect entry, or neither: the banner's
  // height and the address it loads.
  std::optional<std::int32_t> FBannerHeight;
  std::optional<std::string> FBannerAddress;
  // The footer of exported pages: the remote footer, else the default text;
  // empty when FForce is set (the page stops being read there).
  std::string FFooterText;
};

// Returns the address of the notice page: "http://" + notice host + "/2.html".
std::string NoticeUrl();

// Returns the limits of the notice fetch: 3 s to connect, 5 s in all, so that
// a notice host that never answers holds its fetch for seconds only.
TFetchLimits NoticeLimits();

// Returns the text of the notice page, or an empty text when it cannot
// be had. spider is made with NoticeLimits().
std::string FetchNoticePage(TwebSpider& spider);

// Returns the footer text used when the notice page gives none.
const std::string& DefaultFooterText();

// Reads the entries of noticeText (the text of the fetched page). Each
// entry is the text between its markers, matched byte for byte; an entry that
// is absent or empty is skipped. A redirect entry is "HEIGHT-ADDRESS" split at
// "-" (so an address holding "-" ends before it); one whose height is not an
// integer or whose address is missing or empty sets no banner.
TNoticeInfo ReadNoticePage(const std::string& noticeText);

// Returns the height of the banner for the height a notice asked for, in a
// window windowHeight pixels high: never below 0, and at most 300 and a third
// of the window, so that the search page under the banner stays usable.
int BannerHeight(std::int32_t asked, int windowHeight);
