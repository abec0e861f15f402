// Quick view: the job description of a result card as plain text, taken from
// the job's own page on the site named in the card.
#pragma once

#include <optional>
#include <string>

class TwebSpider;

// Returns the site name of a card's source line ("来源网站：NAME 公司名称：..."):
// the text between "来源网站：" and " 公司名称"; empty when either is missing.
std::string SiteNameOfSourceLine(const std::string& sourceLine);

// Returns the description for the job at jobUrl on the site named siteName,
// as the window puts it into the quick-view panel before DoMemoText removes
// its spaces: the page fetched in the site's mode, the detail block cut out
// with nested divs counted, its tags stripped (character references kept) and
// TABs removed. Returns nullopt, fetching nothing, when siteName names none
// of Sites(); an empty text when the fetch fails or the page has no complete
// detail block.
std::optional<std::string> QuickViewDetail(TwebSpider& spider, const std::string& jobUrl,
                                           const std::string& siteName);

// Returns the text the quick-view panel shows for the job: QuickViewDetail
// with its spaces removed (RemoveSpaces).
std::optional<std::string> QuickViewText(TwebSpider& spider, const std::string& jobUrl,
                                         const std::string& siteName);

// Returns text without its space bytes (0x20); TAB, CR, LF and the GBK
// full-width space stay. This is what the window's DoMemoText does to a box.
std::string RemoveSpaces(const std::string& text);
