#pragma once

#include "WorldCommand.h"

// corvane-world large ROOMS -o FILE: a grid of ROOMS x ROOMS rooms for timing.
int runLarge(const CommandArguments& arguments);
extern const char* const largeHelp;
