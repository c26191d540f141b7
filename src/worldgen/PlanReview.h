#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldgen/PlanGrid.h"
#include "worldgen/RoomLayout.h"
#include "worldgen/SketchLegend.h"

namespace io {

// What a painted plan's pixels say about how it was painted: the mistakes a
// paint program makes easy, each of which still gives a world, just not the
// one meant. A soft brush or a compressed picture leaves hundreds of colours
// along the edges, each a room of its own; a background painted black is one
// big room around the others; a courtyard a few steps off pure blue gets a
// roof; a room that touches no other is never seen; a legend colour painted
// nowhere was meant for a room that has another colour.
class PlanReview {
public:
    // Rooms of fewer cells than this are specks, not rooms one walks into.
    static constexpr size_t TinyCells = 4;

    // Throws std::runtime_error naming the file when most of the plan's
    // rooms are specks (noise, a photograph, a soft brush's edges): such a
    // plan makes thousands of rooms nobody wanted.
    static void refuseSpecks(const PlanGrid& grid, const SketchLegend& legend, const std::string& path);

    // One line for each likely mistake, without the "warning:" the tools put
    // before it, naming the file, the colour and where it is painted.
    static std::vector<std::string> warnings(const PlanGrid& grid, const SketchLegend& legend,
                                             const RoomLayout& layout, const std::string& path);
};

}  // namespace io
