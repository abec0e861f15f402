// korvanta-cli --watch: runs every kept search, one after another, shows
// nothing to a person, and tells the desktop of the jobs it has not yet told
// about, one notification per kept search. Meant for a timer
// (korvanta-watch.timer); two watches never run at once.
#pragma once

#include <ostream>
#include <string>

// Runs the watch over the kept searches of the jobs store in folder. A kept
// search that ran less than 30 minutes ago is left out unless force. Writes
// one line per kept search to err. A click on a notification, within a bounded
// wait after the last one is sent, starts the window (korvanta). Returns the
// exit status: 0; 3 when some site could not be read; 1 when the store could
// not be used. A watch that finds another running says so and returns 0.
int RunWatch(const std::string& folder, bool force, std::ostream& err);
