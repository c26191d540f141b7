#include "SketchCommand.h"

#include <cstdio>
#include <stdexcept>

#include "io/PlanSketch.h"
#include "io/RoomLayoutBuilder.h"
#include "io/SketchLegend.h"
#include "io/WorldWriter.h"

const char* const sketchUsage = "sketch PLAN.png -o WORLD.dat [--legend LEGEND.json] [--cell N]";

const char* const sketchHelp =
    "Builds a walkable world from a floor plan painted in any paint program.\n"
    "Each pixel is a cell of N x N world units (--cell, default 64, 8 to 1024);\n"
    "white (255, 255, 255) and transparent pixels are solid rock; each 4-connected\n"
    "area of one other colour is a room, pure blue (0, 0, 255) a courtyard open to\n"
    "the sky. Rooms that touch get an opening between them; every room gets walls,\n"
    "a floor, a ceiling and a lamp. The camera starts in the first room from the\n"
    "top left. At most 256 x 256 pixels.\n"
    "--legend: a JSON file giving colours their heights, textures (built-in names or\n"
    "PNGs), lights and particle systems, and marking door colours (docs/world-format.md).";

namespace {

int32_t cellSize(const std::string& text)
{
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Below 8 units a cell is too small to walk; above 1024 a room passes any honest size.
    if (used != text.size() || value < 8 || value > 1024) {
        throw std::invalid_argument("--cell is a whole number of world units from 8 to 1024, not \"" + text + "\"");
    }
    return value;
}

}  // namespace

int runSketch(const std::vector<std::string>& args)
{
    std::string plan, output, legendPath;
    int32_t cell = io::PlanSketch::DefaultCell;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("usage: corvane-world %s\n\n%s\n", sketchUsage, sketchHelp);
            return 0;
        }
        const bool takesValue = a == "-o" || a == "--legend" || a == "--cell";
        if (takesValue && i + 1 == args.size()) throw std::invalid_argument(a + " needs a value");
        if (a == "-o") {
            output = args[++i];
        } else if (a == "--legend") {
            legendPath = args[++i];
        } else if (a == "--cell") {
            cell = cellSize(args[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            throw std::invalid_argument("unknown option " + a);
        } else if (plan.empty()) {
            plan = a;
        } else {
            throw std::invalid_argument(std::string("expected ") + sketchUsage);
        }
    }
    if (plan.empty() || output.empty()) throw std::invalid_argument(std::string("expected ") + sketchUsage);
    const io::SketchLegend legend = legendPath.empty() ? io::SketchLegend{} : io::SketchLegend::read(legendPath);
    io::writeWorldFile(io::RoomLayoutBuilder::build(io::PlanSketch::read(plan, legend, cell)), output);
    return 0;
}
