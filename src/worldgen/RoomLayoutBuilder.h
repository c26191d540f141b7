#pragma once

#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"
#include "worldgen/RoomLayout.h"

namespace io {

// Turns rooms into a world. Room i is zone i + 1; the zone after the last is
// the sky's, which no zone has: rooms open to the sky have a portal into it
// at the top of their walls, windows onto the sky are portals into it, and
// whatever sees through one draws the sky; a window in a wall shared with
// another room is a portal pair into that room, like an opening. Each room gets its floor (first, for the
// camera's floor probe), its ceiling, and walls along the outline of its
// footprint, each cut by the openings and windows that lie in it; door
// leaves come before the portals, so that a closed door blocks the step
// before the portal behind it is crossed.
//
// Throws std::runtime_error when a texture cannot be used (a style's
// textures are checked when it is read, so this means the file changed).
class RoomLayoutBuilder {
public:
    static WorldDescription build(const RoomLayout& layout);

    // One line for each opening between rooms whose floors differ by the
    // camera's eye height or more. The wall below the opening stands higher
    // than the eye, so it stops the camera walking up; and the floor probe
    // reaches one eye height below the feet, so walking down the camera
    // finds no floor and keeps its height.
    static std::vector<std::string> tallSteps(const RoomLayout& layout);

    // The room's walls: the outline of its footprint as straight runs, each
    // as the rect of a wall seen from inside, from `bottom` to `top`.
    static std::vector<FaceRect> wallRuns(const std::vector<GroundRect>& footprint, double bottom, double top);
};

}  // namespace io
