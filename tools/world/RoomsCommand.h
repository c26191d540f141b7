#pragma once

#include <string>
#include <vector>

// corvane-world rooms ROOMS.json -o WORLD.dat
int runRooms(const std::vector<std::string>& inputs, const std::string& output);
extern const char* const roomsHelp;
