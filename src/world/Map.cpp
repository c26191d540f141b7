#include "world/Map.h"

#include "world/AnimationManager.h"

namespace {
Map* single = nullptr;
}

Map* Map::instance()
{
    if (!single) {
        single = new Map();
    }
    return single;
}

Map::~Map()
{
    clear();
    if (single == this) {
        single = nullptr;
    }
}

// Tiles first, then the zones that held them.
void Map::clear()
{
    for (auto& zone : zones) {
        zone->tiles.clear();
    }
    zones.clear();
}

Zone* Map::findZone(int32_t id) const
{
    for (const auto& zone : zones) {
        if (zone->id == id) {
            return zone.get();
        }
    }
    return nullptr;
}

// Positive animation ids become list indices; 0 and below stay as they are
// (-1 none, 0 taken as index 0). An id the file lacks gets one default
// animation, shared by every tile that names it.
void Map::resolveAnimations()
{
    AnimationManager* animations = AnimationManager::instance();
    for (auto& zone : zones) {
        for (auto& tile : zone->tiles) {
            if (tile->animation > 0) {
                tile->animation = animations->indexOf(tile->animation);
            }
        }
    }
}
