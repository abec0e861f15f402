// The text of 系统说明, the search page's help: what each tab does, the keys,
// where the program keeps its data and how the daily watch is turned on.
#pragma once

#include <string>

// Returns the help text (UTF-8, plain text) naming dataFolder (DataFolder())
// as the folder the data is in; an empty folder is named by its rule only.
std::string HelpText(const std::string& dataFolder);
