#pragma once

#include "WorldCommand.h"

#include "worldgen/RoomLayout.h"

// corvane-world rooms ROOMS.json -o WORLD.dat
int runRooms(const CommandArguments& arguments);
extern const char* const roomsHelp;

// Writes the world built from rooms to `output` (sketch and rooms both end
// here), after one line on stderr, "COMMAND: warning: ...", for each opening
// whose floor step the camera cannot walk: such a world works, the step may
// be meant to be only looked through.
int writeRoomWorld(const char* command, const io::RoomLayout& layout, const std::string& output);
