#pragma once

#include "WorldCommand.h"

#include "worldgen/RoomWorld.h"

// corvane-world rooms ROOMS.json -o WORLD.dat
int runRooms(const CommandArguments& arguments);
extern const char* const roomsHelp;

// Writes the world made from rooms to `output` (sketch and rooms both end
// here), after one line on stderr, "COMMAND: warning: ...", for each of its
// warnings: such a world works, and what the warning names may be meant.
int writeRoomWorld(const char* command, const io::RoomWorld& made, const std::string& output);
