#pragma once

#include <string>
#include <vector>

// corvane-world sketch PLAN.png -o WORLD.dat [--legend LEGEND.json] [--cell N]
// args: everything after "sketch". Returns the exit code; throws
// std::exception with the one line for stderr.
int runSketch(const std::vector<std::string>& args);
extern const char* const sketchUsage;
extern const char* const sketchHelp;
