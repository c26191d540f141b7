#pragma once

#include <string>
#include <vector>

#include "io/WorldDescription.h"

namespace io {

// What the engine would refuse or draw wrongly in a world, one line per
// finding ("zones[2].tiles[5]: material 9 is not in the material list (4)").
// Locations are the JSON paths of the world's description, so a finding can be
// looked up in a dump. An empty list: nothing found.
std::vector<std::string> checkWorld(const WorldDescription& world);

// Every tile of the world that the engine keeps (material 6666 marks a tile
// that is read and dropped), with its location; shared by the checks.
struct TileRef {
    const TileRecord* tile;
    const ZoneRecord* zone;
    std::string where;
};
std::vector<TileRef> keptTiles(const WorldDescription& world);

// The geometry and texture findings of one kept tile.
void checkTile(const WorldDescription& world, const TileRef& ref, std::vector<std::string>& findings);

}  // namespace io
