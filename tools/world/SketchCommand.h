#pragma once

#include "WorldCommand.h"

// corvane-world sketch PLAN.png -o WORLD.dat [--legend LEGEND.json] [--cell N]
int runSketch(const CommandArguments& arguments);
extern const char* const sketchHelp;
