#pragma once

#include "WorldCommand.h"

// corvane-world plan FILE -o PNG [--zone Z]: the world seen from above.
int runPlan(const CommandArguments& arguments);
extern const char* const planHelp;
