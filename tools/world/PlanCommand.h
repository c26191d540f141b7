#pragma once

#include "Arguments.h"

// corvane-world plan FILE -o PNG [--zone Z]: the world seen from above.
int runPlan(const Arguments& arguments);
extern const char* const planHelp;
