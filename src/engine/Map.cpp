#include "engine/Map.h"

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
    zoneIndex.clear();
    indexedZones = 0;
    floorIndex.clear();
    floorIndexZones = 0;
}

// Every portal of every visited zone looks its target up, every frame: the
// index keeps that independent of the size of the world. A hit is checked
// against the list, so a zone replaced or renumbered in place since it was
// indexed sends the lookup through a fresh index instead of a wrong answer.
Zone* Map::findZone(int32_t id) const
{
    indexNewZones();
    auto hit = zoneIndex.find(id);
    if (hit != zoneIndex.end() && zones[hit->second]->id != id) {
        zoneIndex.clear();
        indexedZones = 0;
        indexNewZones();
        hit = zoneIndex.find(id);
    }
    return hit == zoneIndex.end() ? nullptr : zones[hit->second].get();
}

void Map::indexNewZones() const
{
    if (zones.size() < indexedZones) {
        zoneIndex.clear();
        indexedZones = 0;
    }
    for (; indexedZones < zones.size(); ++indexedZones) {
        zoneIndex.emplace(zones[indexedZones]->id, indexedZones);
    }
}

const std::vector<Tile*>& Map::floorsOf(int32_t zoneId) const
{
    static const std::vector<Tile*> none;
    if (floorIndexZones != zones.size()) {
        floorIndex.clear();
        for (const auto& zone : zones) {
            for (const auto& tile : zone->tiles) {
                if (tile->type == Tile::Floor) {
                    floorIndex[tile->zone()].push_back(tile.get());
                }
            }
        }
        floorIndexZones = zones.size();
    }
    const auto hit = floorIndex.find(zoneId);
    return hit == floorIndex.end() ? none : hit->second;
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
