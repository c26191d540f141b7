#pragma once

#include "WorldCommand.h"

// corvane-world check FILE [--strict]: the checker's findings, one line each on
// stderr, each starting with its severity; exit 1 for an error (or, with
// --strict, a warning), 0 otherwise.
int runCheck(const CommandArguments& arguments);
extern const char* const checkHelp;
