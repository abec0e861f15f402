// The saved list on the third tab: the block a save appends, the line ends of
// its text box, and the check that comes before an export.
//
// The list is a text of CR LF lines. A Qt text box holds a single LF per line
// end, so the window converts at the edge: ToCrLf on what it reads from the
// box, ToLf on what it writes into it.
#pragma once

#include <string>

#include "values/UCard.h"

namespace korvanta {

// Returns the save block for card: seven lines, each ended by CR LF: 20
// hyphens, the job's URL, the source line "来源网站：SITE 公司名称：COMPANY",
// the title line "职位名称：TITLE 发布日期：DATE", the prompt for the user's
// note, an empty line, 20 hyphens. The URL is escaped for HTML and written as
// a link to itself (target "_blank") when it is a web address, as plain text
// otherwise; the two lines hold what the card's lines show (ShownCardText).
std::string SaveBlock(const TCard& card);

// Returns boxText with every line end (LF, CR LF or a lone CR) as CR LF.
std::string ToCrLf(const std::string& boxText);

// Returns text with every line end (CR LF, LF or a lone CR) as a single LF, so
// that a text box shows the lines ToCrLf would read back.
std::string ToLf(const std::string& text);

// Returns true when savedList holds nothing but bytes 0 to 32 (spaces, line
// breaks, control characters), so that there is nothing to export.
bool NothingToExport(const std::string& savedList);

}  // namespace korvanta
