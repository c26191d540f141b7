#pragma once

#include <string>
#include <vector>

// corvane-world large ROOMS -o FILE: a grid of ROOMS x ROOMS rooms for timing.
int runLarge(const std::vector<std::string>& inputs, const std::string& output);
extern const char* const largeHelp;
