#pragma once

#include "WorldCommand.h"

// corvane-world dump FILE [-o DESC.json]: the JSON description of a world file
// and its pictures as PNGs beside it.
int runDump(const CommandArguments& arguments);
extern const char* const dumpHelp;
