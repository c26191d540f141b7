/*
 * Reads the world, narrows the view to one zone if asked, then draws the plan and writes it as an
 * RGB PNG. Both checks on the zone throw before anything is drawn or written.
 */
#include "PlanCommand.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "cli/CommandLine.h"
#include "inspect/WorldPlan.h"
#include "picture/Png.h"
#include "worldfile/WorldReader.h"

const char* const planHelp =
    "Draws the world seen from above (x right, z up): floors in their zone's\n"
    "colour (a sketched world's in the colours they were painted in) with the\n"
    "zone's id, rooms open to the sky hatched blue, walls grey, portals\n"
    "orange, lights yellow dots, particle systems magenta crosses, the camera a\n"
    "red dot with a white line along its view; a legend and a scale bar in world\n"
    "units below. The longer side of the drawing is 1024 pixels.\n\n"
    "  --zone Z   draw zone Z (by id) as large as the picture, with what lies around it";

int runPlan(const CommandArguments& arguments)
{
    const io::WorldDescription world = io::readWorldFile(arguments.inputs[0]);
    io::PlanView view;
    if (arguments.has("zone")) {
        const std::string& text = arguments.options.at("zone");
        const std::optional<int64_t> zone = cli::parseInteger(text);
        // The range is tested while the value still has 64 bits; cast straight away, 4294967297
        // would turn into zone 1.
        if (!zone || *zone < INT32_MIN || *zone > INT32_MAX) {
            throw UsageError{"--zone takes a zone id, not \"" + text + "\""};
        }
        view.zone = int32_t(*zone);
        // Needs the world already read, as the id is looked up in it. Without --zone the view
        // keeps its default and no lookup is made.
        if (!io::hasZone(world, *view.zone)) {
            throw UsageError{arguments.inputs[0] + " has no zone " + text};
        }
    }
    const io::PlanImage plan = io::drawPlan(world, view);
    io::writeRgbPng(arguments.output, plan.width, plan.height, plan.rgb);
    return 0;
}
