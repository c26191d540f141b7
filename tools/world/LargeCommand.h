#pragma once

#include "Arguments.h"

// corvane-world large ROOMS -o FILE: a grid of ROOMS x ROOMS rooms for timing.
int runLarge(const Arguments& arguments);
extern const char* const largeHelp;
