#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lighting/LightBake.h"
#include "world/Zone.h"

// The world: the zones in file order, and the three passes that prepare them
// after loading.

class Map {
public:
    static Map* instance();
    virtual ~Map();

    // Releases every tile of every zone, then the zones.
    void clear();
    // The first zone with this id, or null. Found through an index of the
    // zones by id, kept up to date as zones are appended (a zone's id is set
    // before it joins the list) and dropped when the list is emptied.
    Zone* findZone(int32_t id) const;

    // The floor tiles (type 1) that belong to this zone id, wherever they are
    // listed, in zone and tile order: the camera's floor search. Built on
    // first use and again when zones were added or the map was emptied
    // (zones are filled before they join the list).
    const std::vector<Tile*>& floorsOf(int32_t zoneId) const;

    void resolveAnimations();
    void initTileLighting();
    void calcLightMap();

    std::vector<std::unique_ptr<Zone>> zones;
    // Runs the lighting passes' per-tile work on what the engine lends it;
    // the results do not depend on that.
    LightBake bake;

private:
    Map() = default;

    // Indexes the zones appended since the last call; starts over when the
    // list has shrunk. The first zone with an id keeps its place.
    void indexNewZones() const;

    // id -> position in zones of the first zone with that id, for the first
    // indexedZones zones.
    mutable std::unordered_map<int32_t, size_t> zoneIndex;
    mutable size_t indexedZones = 0;
    mutable std::unordered_map<int32_t, std::vector<Tile*>> floorIndex;
    mutable size_t floorIndexZones = 0;
};
