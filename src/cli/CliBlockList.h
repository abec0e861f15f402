// korvanta-cli's --block, --unblock and --blocked: the block list kept in
// the jobs store, changed or shown instead of a search.
#pragma once

#include <ostream>
#include <string>

#include "CliArgs.h"

// Keeps args' --block words and forgets its --unblock words in the jobs
// store of folder, then, under --blocked, prints the kept words to out, one
// a line. Says on err what it could not do. Returns the exit status: 0, 1
// when the store cannot be used, 2 when a word to forget was not kept.
int ChangeBlockList(const TCliArgs& args, const std::string& folder, std::ostream& out,
                    std::ostream& err);
