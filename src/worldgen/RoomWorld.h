#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"
#include "worldgen/SketchLegend.h"

namespace io {

// A world made from a painted plan or a rooms description, with the lines
// that warn of what it likely does otherwise than meant (the plan's review,
// floor steps the camera cannot walk), without the "warning:" a program puts
// before them. corvane-world sketch and rooms write it; corvane and
// corvane-render walk it without a file in between.
struct RoomWorld {
    WorldDescription world;
    std::vector<std::string> warnings;

    // Throw std::runtime_error (or WorldJsonError) naming the file, as
    // PlanSketch and RoomsDescription do.
    static RoomWorld fromPlan(const std::string& pngPath, const SketchLegend& legend, int32_t cell);
    static RoomWorld fromRooms(const std::string& jsonPath);
};

}  // namespace io
