// Helpers for the window's tests: the program's set-up for a test process, a
// window opened against recorded sites, scripts run in a page and awaited,
// and mouse clicks on page elements. Every wait is bounded.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UWebBrowserPlus.h"

class QWebEngineView;
class TForm2;

// Does once per test program what the program's start-up does before its
// first window: libcurl's set-up, and a hint presenter that records the texts
// (GBK) instead of showing a modal box.
void PrepareWindowTests();

// Returns the texts shown through ShowHint since the last ClearHints.
std::vector<std::string> RecordedHints();
void ClearHints();

// Returns a folder without recorded pages, for a replay that answers 404 to all.
const std::string& NoSitesDir();

// Points the page fetcher and Qt WebEngine at proxyUrl, as http_proxy does
// for the program.
void UseProxy(const std::string& proxyUrl);

// Returns a shown main window built with proxyUrl as the proxy, once its
// WebBrowser1 has finished loading; nullptr when that takes over 30 seconds.
std::unique_ptr<TForm2> OpenWindow(const std::string& proxyUrl);

// Returns the result of script run in view's page, in the page's own world or
// the world of the program's bridge; an invalid value after 10 seconds.
enum class TScriptWorld { Page, Bridge };
QVariant RunScript(QWebEngineView* view, const QString& script,
                   TScriptWorld world = TScriptWorld::Page);

// Clicks, with the mouse, the element that the script expression element
// gives (e.g. "document.getElementById('a1_1')"), scrolled into view first.
// Returns false when there is no such element.
bool ClickElement(QWebEngineView* view, const QString& element);

// Returns the snapshot that the window's bridge reads for query, or nullopt
// after 10 seconds.
std::optional<TPageSnapshot> ReadSnapshot(TForm2& form, const TElementQuery& query);

// Returns the GBK bytes of a UTF-8 literal of a test.
std::string G(const char* utf8);

// Returns the panel HTML that the page itself makes of html: what innerHTML
// reads back after html has been written into an element of view's page.
QString NormalisedHtml(QWebEngineView* view, const QString& html);
