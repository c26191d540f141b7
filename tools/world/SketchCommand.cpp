/*
 * Gathers the cell size and the legend from the options, each with a default, has a world made
 * from the painted plan, and passes it to writeRoomWorld for its warnings and the writing. A bad
 * --cell is reported before the legend or the plan is read.
 */
#include "SketchCommand.h"

#include <cstdint>
#include <optional>

#include "cli/CommandLine.h"

#include "RoomsCommand.h"

#include "worldgen/PlanSketch.h"
#include "worldgen/SketchLegend.h"

const char* const sketchHelp =
    "Builds a walkable world from a floor plan painted in any paint program.\n"
    "Each pixel is a cell of N x N world units (--cell, default 64, 8 to 1024);\n"
    "white (255, 255, 255) and transparent pixels are solid rock; each 4-connected\n"
    "area of one other colour is a room, pure blue (0, 0, 255) a courtyard open to\n"
    "the sky. Rooms that touch get an opening between them; every room gets walls,\n"
    "a floor, a ceiling and a lamp. The camera starts in the first room from the\n"
    "top left. At most 256 x 256 pixels.\n"
    "--legend: a JSON file giving colours their heights, textures (built-in names or\n"
    "PNGs), lights and particle systems, and marking door colours (docs/world-format.md).\n"
    "Rooms joined across a floor step of 50 units (the eye height) or more get a\n"
    "warning: the camera cannot walk that step. So do the usual slips of painting:\n"
    "colours left by a soft brush or a compressed picture, a background that is not\n"
    "white, a colour a few steps off the courtyard's blue, a room that touches no\n"
    "other, a legend colour painted nowhere. A plan of mostly specks is refused.";

namespace {

// Turns the text of --cell into a size from 8 to 1024, both ends included, or throws a UsageError
// quoting the text as it was given.
int32_t cellSize(const std::string& text)
{
    // Empty for text that is not an integer; the test below checks this before it looks at the
    // value.
    const std::optional<int64_t> value = cli::parseInteger(text);
    // Below 8 units a cell is too small to walk; above 1024 a room passes any honest size.
    if (!value || *value < 8 || *value > 1024) {
        throw UsageError{"--cell is a whole number of world units from 8 to 1024, not \"" + text + "\""};
    }
    // The range just checked makes this narrowing lossless.
    return int32_t(*value);
}

}  // namespace

int runSketch(const CommandArguments& arguments)
{
    const int32_t cell = arguments.has("cell") ? cellSize(arguments.options.at("cell")) : io::PlanSketch::DefaultCell;
    // Without --legend a default-constructed legend is used, so fromPlan gets one either way.
    const io::SketchLegend legend =
        arguments.has("legend") ? io::SketchLegend::read(arguments.options.at("legend")) : io::SketchLegend{};
    return writeRoomWorld("corvane-world sketch", io::RoomWorld::fromPlan(arguments.inputs[0], legend, cell),
                          arguments.output);
}
