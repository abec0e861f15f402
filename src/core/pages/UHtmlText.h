// Text from outside written into the program's HTML: escaping for a place in
// a page, the text a browser shows for a piece of a card, and the check that
// decides whether outside markup may go into an exported page as it is.
// The parsing is done by gumbo, an HTML5 parser, so that
// character references and tags are read the way a browser reads them.
#pragma once

#include <string>

namespace korvanta {

// Returns text with "<" and ">" written as character references; "&" stays,
// so references a site wrote still show as characters. This is how a card
// holds the values cut from a site.
std::string EscapeAngles(const std::string& text);

// Returns text with "&", "<", ">", "\"" and "'" written as character
// references: safe as element content and as a quoted attribute value.
std::string EscapeHtml(const std::string& text);

// Returns url, the href of a link as a site's page holds it, as a browser
// reads it: its character references read by the rules of a quoted attribute
// (so "&amp;" is "&", while "&region=" stays as it is). A raw quote in it is
// taken as itself.
std::string LinkAddress(const std::string& url);

// Returns true when url begins with "http://" or "https://" (letters in any
// case) and nothing in front: the only addresses written as live links.
bool IsWebUrl(const std::string& url);

// Returns the content a browser serialises (innerHTML) for an element whose
// content is cardHtml, a text without tags as a card holds it: character
// references are read, then "&", "<", ">" and the no-break space are written
// as references again.
std::string ShownCardText(const std::string& cardHtml);

// Returns true when html (a fragment) holds nothing but text and the
// elements a, b, i, u, em, strong, br, p, span and font, written without a
// parse error; a link's href must be a web address (IsWebUrl), and no
// attribute other than title, a's href and target and font's color, face
// and size may appear.
bool IsSimpleMarkup(const std::string& html);

// Returns the footer as an exported page holds it: footer unchanged when it
// is simple markup (IsSimpleMarkup), else the whole footer escaped as text.
std::string FooterHtml(const std::string& footer);

}  // namespace korvanta
