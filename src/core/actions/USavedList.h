// The saved list on the third tab: the block a save appends, the line ends of
// its text box, and the check that comes before an export. Texts are GBK.
//
// The list is a text of CR LF lines. A Qt text box holds a single LF per line
// end, so the window converts at the edge: ToCrLf on what it reads from the
// box, ToLf on what it writes into it.
#pragma once

#include <string>

namespace korvanta {

// Returns the save block for a card: seven lines, each ended by CR LF: 20
// hyphens, a link to url (target "_blank") showing url, sourceLine,
// titleLine, the prompt for the user's note, an empty line, 20 hyphens. The
// three texts go in unchanged.
std::string SaveBlock(const std::string& url, const std::string& sourceLine,
                      const std::string& titleLine);

// Returns boxText with every line end (LF, CR LF or a lone CR) as CR LF.
std::string ToCrLf(const std::string& boxText);

// Returns text with every line end (CR LF, LF or a lone CR) as a single LF, so
// that a text box shows the lines ToCrLf would read back.
std::string ToLf(const std::string& text);

// Returns true when savedList holds nothing but bytes 0 to 32 (spaces, line
// breaks, control characters), so that there is nothing to export.
bool NothingToExport(const std::string& savedList);

}  // namespace korvanta
