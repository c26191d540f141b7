#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "world/Tile.h"

class DataInputStream;

// A textured cube of six tiles centred on the eye, drawn behind the world in
// frames whose traversal reaches the sky zone.
class SkyBox {
public:
    static constexpr int Faces = 6;  // Left, Front, Down, Top, Right, Back

    static SkyBox* instance();
    virtual ~SkyBox();

    void readFrom(DataInputStream& in);
    void clearVisible() { visible = false; }
    void markZoneVisible(int32_t zoneId);
    bool isVisible() const { return visible; }
    Tile& tile(int slot) { return *tiles[size_t(slot)]; }

    std::array<std::unique_ptr<Tile>, Faces> tiles;
    int32_t skyZone = 0;
    bool visible = false;

private:
    SkyBox();
};
