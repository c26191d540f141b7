#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/Zone.h"

// The world: the zones in file order, and the three passes that prepare them
// after loading.
class Map {
public:
    static Map* instance();
    virtual ~Map();

    // Releases every tile of every zone, then the zones.
    void clear();
    // The first zone with this id, or null.
    Zone* findZone(int32_t id) const;

    void resolveAnimations();
    void initTileLighting();
    void calcLightMap();

    std::vector<std::unique_ptr<Zone>> zones;

private:
    Map() = default;
};
