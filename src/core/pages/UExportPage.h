// The exported saved list: an HTML page in GBK that shows the footer text and
// the saved list as preformatted text, with the search page's head and style.
#pragma once

#include <string>

#include "web/UCodePage.h"

// Returns the export page for footerText and savedList. The list is inserted
// as it is (neither escaped nor trimmed, so links in the list stay live
// links); the footer comes from outside and goes in as FooterHtml writes it.
// The only line breaks in the page are those inside the two texts. A
// character GBK lacks is written as an HTML numeric character reference, so
// the page still shows it.
korvanta::TGbkBytes ExportPageHtml(const std::string& footerText, const std::string& savedList);
