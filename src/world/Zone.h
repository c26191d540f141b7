#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/Tile.h"

class DataInputStream;

// A cell of the world: a flat list of tiles, named by its id.
class Zone {
public:
    Zone() = default;
    virtual ~Zone() = default;

    // One zone record; a short read prints "EOF" and keeps the tiles read so far.
    void readFrom(DataInputStream& in);

    std::vector<std::unique_ptr<Tile>> tiles;
    int32_t id = -1;
};
