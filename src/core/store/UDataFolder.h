// The user's data folder, where the window and korvanta-cli keep what
// outlives a run: $XDG_DATA_HOME/Korvanta, else ~/.local/share/Korvanta.
#pragma once

#include <string>

// Returns the data folder's path; empty when neither XDG_DATA_HOME (an
// absolute path) nor HOME is set. Nothing is created.
std::string DataFolder();

// Creates folder and any missing parents, each with mode 0700 whatever the
// umask, so that only its owner can list or read them; a folder that is
// there already keeps the mode its owner gave it. Returns false with the
// system's reason in error when folder cannot be made or is no folder.
bool MakePrivateFolder(const std::string& folder, std::string& error);
