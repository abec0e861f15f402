// Quick view: the job description of a result card as plain text, taken from
// the job's own page on the site named in the card.
#pragma once

#include <optional>
#include <string>

#include "web/UFetchLimits.h"

class TwebSpider;
struct TFetchOutcome;

// The limits of the quick view's fetch: a fetch's usual ones, and 15 s for
// the whole fetch, so that a job server that trickles cannot keep the panel
// waiting.
TFetchLimits QuickViewLimits();

// What the quick view made of a job page.
struct TQuickViewPage {
  // The description as the window puts it into the panel before DoMemoText
  // removes its spaces; empty when the page gave none.
  std::string FText;
  // Empty when the page gave a description; else what the panel says
  // instead (QuickViewFailureText).
  std::string FFailure;
};

// Returns the description for the job at jobUrl on the site named siteName:
// the page fetched in the site's mode, the detail block cut out with nested
// divs counted, its tags stripped (character references kept) and TABs
// removed. When the fetch fails or the page has no complete detail block,
// the text is empty and FFailure says why. Returns nullopt, fetching
// nothing, when siteName names none of Sites().
std::optional<TQuickViewPage> QuickViewDetail(TwebSpider& spider, const std::string& jobUrl,
                                              const std::string& siteName);

// Returns what the panel says while the job page is being read.
std::string QuickViewLoadingText();

// Returns what the panel says once the read of the job page has been
// stopped before it ended (关闭, another quick view, a new search).
std::string QuickViewStoppedText();

// Returns what the panel says when the job page gave no description,
// with reason: "未能读取职位页面（" + reason + "）".
std::string QuickViewFailureText(const std::string& reason);

// Returns why the fetch of a job page that gave no description failed, as
// the search says it of a page (FailureReason): "连接超时", "页面不存在 404",
// and "页面无法识别" for a page that came whole without the detail block.
std::string JobPageFailureReason(const TFetchOutcome& fetch);

// Returns text without its space bytes (0x20); TAB, CR, LF and the
// full-width space stay. This is what the window's quick-view panel does to
// the description it shows.
std::string RemoveSpaces(const std::string& text);
