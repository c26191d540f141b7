#pragma once

#include <cstdint>
#include <string>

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

    // Throws std::runtime_error naming the file: not a readable PNG, larger
    // than MaxCells (refused from its header, before its pixels are read),
    // or without a room.
    static RoomLayout read(const std::string& pngPath, const SketchLegend& legend, int32_t cell = DefaultCell);
};

}  // namespace io
