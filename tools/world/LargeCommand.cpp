/*
 * Turns the ROOMS text into a number, checks it and writes a square grid of that many rooms a
 * side.
 */
#include "LargeCommand.h"

#include <stdexcept>

#include "io/LargeWorld.h"
#include "io/WorldWriter.h"

const char* const largeHelp =
    "Writes a grid of ROOMS x ROOMS rooms (1 to 200), each its own zone, joined to\n"
    "its neighbours by doorways with portals; one room in 32 has point lights.\n"
    "For timing frames and loading against the size of the world (64 gives 4096 zones).";

int runLarge(const Arguments& arguments)
{
    size_t used = 0;
    int rooms = 0;
    try {
        // stoi stops at the first character it cannot use: "12abc" gives 12 with used at 2, which
        // the comparison with the length 5 refuses.
        rooms = std::stoi(arguments.inputs[0], &used);
    } catch (const std::exception&) {
        // Here rooms is still 0, so the range test refuses even an empty ROOMS, whose length
        // equals used.
        used = 0;
    }
    // Beyond 200 x 200 rooms the light maps alone pass a gigabyte.
    if (used != arguments.inputs[0].size() || rooms < 1 || rooms > 200) {
        throw std::invalid_argument("ROOMS is a whole number from 1 to 200, not \"" + arguments.inputs[0] + "\"");
    }
    io::writeWorldFile(io::buildLargeWorld(rooms, rooms), arguments.output);
    return 0;
}
