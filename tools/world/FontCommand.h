#pragma once

#include "WorldCommand.h"

// corvane-world font -o PNG: the built-in glyph sheet of the text overlay.
int runFont(const CommandArguments& arguments);
extern const char* const fontHelp;
