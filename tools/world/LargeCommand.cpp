/*
 * Turns the one operand into a room count, builds a square grid of that size and hands it to
 * writeWorld, which may still refuse it.
 */
#include "LargeCommand.h"

#include <optional>
#include <stdexcept>

#include "worldfile/WorldWriter.h"
#include "worldgen/LargeWorld.h"

const char* const largeHelp =
    "Writes a grid of ROOMS x ROOMS rooms (1 to 200), each its own zone, joined to\n"
    "its neighbours by doorways with portals; one room in 32 has point lights.\n"
    "For timing frames and loading against the size of the world (64 gives 4096 zones).";

int runLarge(const CommandArguments& arguments)
{
    const std::string& text = arguments.inputs[0];
    // Empty when the text is no integer, so that is tested before the value is used; 1 and 200
    // themselves are accepted.
    const std::optional<int64_t> rooms = cli::parseInteger(text);
    // Beyond 200 x 200 rooms the light maps alone pass a gigabyte.
    if (!rooms || *rooms < 1 || *rooms > 200) {
        throw std::invalid_argument("ROOMS is a whole number from 1 to 200, not \"" + text + "\"");
    }
    writeWorld(io::buildLargeWorld(int(*rooms), int(*rooms)), arguments.output);
    return 0;
}
