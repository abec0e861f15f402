// Markup pieces shared by the generated pages: the search page, the upgrade
// page and the exported saved list. Each piece is ASCII, carries its own
// leading whitespace and holds no line break; the pages join them with nothing
// between, so every byte of a piece reaches each page that uses it.
#pragma once

#include <string>

struct TPagePieces {
  std::string FHtmlStart;      // the html start tag with the XHTML namespace
  std::string FHeadStart;      // "<head>"
  std::string FTitle;          // the empty title
  std::string FMetaCharset;    // the meta tag declaring charset=gbk
  std::string FStyle;          // the whole style block, "<style>" through "</style>"
  std::string FScriptStart;    // "<script type=\"text/javascript\">"
  std::string FNoContextMenu;  // the statement that turns the context menu off
  std::string FScriptEnd;      // "</script>"
  std::string FHeadEnd;        // "</head>"
  std::string FBodyStart;      // the body start tag: white, 20 px font

  // FHtmlStart through FBodyStart in the order the search and export pages
  // share: html, the head with title, meta, style and script, then the body tag.
  std::string FPageStart;
  std::string FSearchStyle;      // the search page's own style block
  std::string FSearchPageStart;  // FPageStart with FSearchStyle after FStyle

  std::string FLayoutTableStart;  // the outer table that fills the page...
  std::string FLayoutRowStart;    // ...its one row...
  std::string FLayoutCellStart;   // ...and its one cell, centred at the top
  // The result panel's start tag up to, not including, its closing ">": the
  // search page adds a style that hides it, the export page shows it.
  std::string FResultPanelOpen;
  std::string FSpacer;     // the 5 px spacer at the top of the result panel
  std::string FCardStart;  // the start tag of card 1 ("ctP_1")
  std::string FCardEnd;    // the end tag of a card
  std::string FPanelEnd;   // the end tag of a panel
  std::string FLayoutCellEnd;
  std::string FLayoutRowEnd;
  std::string FLayoutTableEnd;
  std::string FBodyEnd;  // "</body>"
  std::string FHtmlEnd;  // "</html>"
};

// Returns the shared pieces, built on first use.
const TPagePieces& PagePieces();

// Returns count spaces; pieces are written as Spaces(n) + text to keep their
// leading whitespace countable.
inline std::string Spaces(int count) {
  return std::string(count, ' ');
}

// Returns count TAB characters.
inline std::string Tabs(int count) {
  return std::string(count, '\t');
}
