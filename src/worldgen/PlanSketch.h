#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldgen/RoomLayout.h"
#include "worldgen/SketchLegend.h"

namespace io {

// A floor plan painted as a PNG, read as rooms: each pixel is a square cell
// of `cell` x `cell` world units, white (or transparent) is solid rock, and
// each 4-connected area of one other colour is one room. Rooms whose cells
// share an edge get one opening, on the longest straight stretch of edge
// they share, centred on it, as wide as it up to the legend's door width.
// The top row of the picture is the plan's north (largest z), so the world's
// plan looks like the painting. The camera starts at the centre of the first
// room in reading order (top row first), facing along its longest free line.
class PlanSketch {
public:
    static constexpr int32_t MaxCells = 256;  // per side
    static constexpr int32_t DefaultCell = 64;

    // The rooms, and one line for each likely mistake of the painting
    // (PlanReview), without the "warning:" a tool puts before it: what the
    // tools print and a page can show.
    struct Sketched {
        RoomLayout layout;
        std::vector<std::string> warnings;
    };

    // Throws std::runtime_error naming the file: not a readable PNG, larger
    // than MaxCells (refused from its header, before its pixels are read),
    // without a room, or with rooms that are mostly specks.
    static Sketched sketch(const std::string& pngPath, const SketchLegend& legend, int32_t cell = DefaultCell);
    // The rooms alone.
    static RoomLayout read(const std::string& pngPath, const SketchLegend& legend, int32_t cell = DefaultCell);
};

}  // namespace io
