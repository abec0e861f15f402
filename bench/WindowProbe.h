// What the window benchmarks (window-bench: the program's own start-up and
// window; window-sift-bench: the results bar over its cards; window-floor: a
// bare QWebEngineView) share: the page batches
// they append, the timed append loop, the memory of the process tree, and
// the JSON lines they print, each with a CLOCK_MONOTONIC time in seconds.
//
// Environment: KORVANTA_BENCH_CARDS, the number of cards to append once the
// search page shows (0 or unset: none, print "shown" and end).
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "values/UCard.h"

class QWebEngineView;

// Returns CLOCK_MONOTONIC in seconds.
double MonotonicSeconds();

// Prints one JSON line {"event": event, "t": now, ...fields} and flushes.
void PrintEvent(const char* event, const QString& jsonFields = QString());

// Returns the cards KORVANTA_BENCH_CARDS asks for (0 when unset).
int CardsWanted();

// Returns page batches (GBK card HTML, as a search hands them over) holding
// at least cards cards numbered on from 1: the recorded result pages of the
// five sites in turn, each turned into cards by its site run. With cardsOf,
// also the cards of each batch, in the same order.
std::vector<std::string> CardBatches(int cards, std::vector<std::vector<TCard>>* cardsOf = nullptr);

// Returns text as a JavaScript string literal.
QString ScriptLiteral(const QString& text);

// Appends each batch with append, one at a time: after each, a script that
// forces layout runs in view's page, and the time from the append to that
// script's answer is printed as an "append" event. Then prints the memory of
// this process and its descendants (the Qt WebEngine processes, and how
// many) as "memory",
// and calls done.
void RunAppends(QWebEngineView* view, std::vector<std::string> batches,
                std::function<void(const std::string& batch)> append, std::function<void()> done);
