// The names the generated pages share with the result cards and the window:
// element ids and command URLs. An element looked up by a misspelt id is
// simply missing, and nothing fails, so each name is spelt here once and the
// page templates, the card template and the window all take it from here.
#pragma once

namespace page_names {

// The inputs of the search form. Per site the page also has a checkbox and a
// page-count input whose ids are these prefixes followed by the site's FId.
inline constexpr char kCityInput[] = "city";
inline constexpr char kKeywordInput[] = "zhiWeiGJZ";
inline constexpr char kSiteCheckPrefix[] = "chk";
inline constexpr char kSiteCountPrefix[] = "txt";

// The panel the result cards are appended to.
inline constexpr char kResultPanel[] = "searchPanel2";

// The window's result panel holds the cards in groups of this class (see
// CardGroupsHtml).
inline constexpr char kCardGroupClass[] = "cardGroup";

// The hidden input that holds the number of the card whose link was clicked.
inline constexpr char kCardIndex[] = "hdIndex";

// The elements of card n: these prefixes followed by n.
inline constexpr char kCardPanelPrefix[] = "ctP_";
inline constexpr char kCardUrlPrefix[] = "span1_";     // the job URL, hidden
inline constexpr char kCardSourcePrefix[] = "span2_";  // the site and company line
inline constexpr char kCardTitlePrefix[] = "span3_";   // the job title and date line
inline constexpr char kQuickViewLinkPrefix[] = "a1_";
inline constexpr char kExploreLinkPrefix[] = "a2_";
inline constexpr char kSaveLinkPrefix[] = "a3_";
// The window adds this link after the save link while it keeps job statuses.
inline constexpr char kDismissLinkPrefix[] = "a4_";

// The commands the page sends by navigating to kCommandUrl + the name.
inline constexpr char kCommandUrl[] = "http://command/";
inline constexpr char kSearchCommand[] = "search";
inline constexpr char kHelpCommand[] = "help";
inline constexpr char kExploreCommand[] = "explore";
inline constexpr char kQuickViewCommand[] = "quickview";
inline constexpr char kSaveCommand[] = "save";
inline constexpr char kDismissCommand[] = "dismiss";
// Sent by a right click on a card: the window offers the job statuses.
inline constexpr char kStatusCommand[] = "status";

}  // namespace page_names
