#pragma once

#include "Arguments.h"

// corvane-world font -o PNG: the built-in glyph sheet of the text overlay.
int runFont(const Arguments& arguments);
extern const char* const fontHelp;
