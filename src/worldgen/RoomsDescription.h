#pragma once

#include <string>

#include "worldgen/RoomLayout.h"

namespace io {

// A world written as a list of rooms (JSON, docs/world-format.md): boxes on
// the ground with their heights and looks, openings and doors between rooms
// that share a wall, windows (onto the sky, or into the room behind a wall
// two rooms share), and the camera's start.
//   { "rooms": [ { "name": "hall", "position": [0, 0], "size": [512, 384], ... } ],
//     "openings": [ { "between": ["hall", "yard"], "door": true } ],
//     "windows": [ { "room": "hall", "wall": "north" } ],
//     "camera": { "room": "hall" } }
class RoomsDescription {
public:
    // Throws WorldJsonError naming the file and the field.
    static RoomLayout read(const std::string& path);
};

}  // namespace io
