// The notice page read at start-up: up to four marker-delimited entries that
// show a message, demand an upgrade, fill the banner and set the footer text
// of exported pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the notice page asks of the window. All texts are GBK.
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

// Returns the notice page converted to GBK, or an empty text when it cannot
// be had. The fetch runs under limits of its own (3 s to connect, 5 s in
// all), so that a notice host that never answers holds the start-up for
// seconds only.
std::string FetchNoticePage();

// Returns the footer text used when the notice page gives none.
const std::string& DefaultFooterText();

// Reads the entries of noticeText (the fetched page, converted to GBK). Each
// entry is the text between its markers, matched byte for byte; an entry that
// is absent or empty is skipped. A redirect entry is "HEIGHT-ADDRESS" split at
// "-" (so an address holding "-" ends before it); one whose height is not an
// integer or whose address is missing or empty sets no banner.
TNoticeInfo ReadNoticePage(const std::string& noticeText);
