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
    // The smallest record: an id and a tile count of 0.
    static constexpr int64_t minRecordBytes = 2 * 4;

    std::vector<std::unique_ptr<Tile>> tiles;
    int32_t id = -1;
};
