#pragma once

#include "WorldCommand.h"

// corvane-world rooms ROOMS.json -o WORLD.dat
int runRooms(const CommandArguments& arguments);
extern const char* const roomsHelp;
