#pragma once

#include "WorldCommand.h"

// corvane-world texture KIND -o PNG [--size N]: one of the built-in generated
// textures as an indexed PNG, to start a world with.
int runTexture(const CommandArguments& arguments);
extern const char* const textureHelp;
