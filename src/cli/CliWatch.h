// korvanta-cli --watch: runs every kept search, one after another, shows
// nothing to a person, and tells the desktop of the jobs it has not yet told
// about, one notification per kept search. Meant for a timer
// (korvanta-watch.timer); two watches never run at once.
#pragma once

#include <ostream>
#include <string>

// Runs the watch over the kept searches of the jobs store in folder. A kept
// search that ran less than 30 minutes ago is left out unless force. Writes
// one line per kept search to err. Returns the exit status once every kept
// search has run: 0; 3 when some site could not be read; 1 when the store
// could not be used. A watch that finds another running says so and returns
// 0. The notifications stay until clicked or closed: a process of the watch's
// own, holding neither the watch lock nor the jobs store, waits for them
// while any is shown, and a click opens the window (korvanta) on its kept
// search, or hands it to the window already open.
int RunWatch(const std::string& folder, bool force, std::ostream& err);
