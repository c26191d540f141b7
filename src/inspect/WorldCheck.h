#pragma once

#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// Error: the engine refuses the world or draws it wrong. Warning: harmless, or
// likely not what the author meant (a zone no portal reaches, a sky that is
// never drawn in a closed world).
enum class Severity { Error, Warning };

// One thing the checker found. `where` is the JSON path of the world's
// description ("zones[2].tiles[5]"), so a finding can be looked up in a dump.
struct Finding {
    Severity severity;
    std::string where;
    std::string what;

    // "zones[2].tiles[5]: material 9 is not in the material list (4 materials)"
    std::string text() const { return where + ": " + what; }
};

const char* severityName(Severity severity);

// What the engine would refuse or draw wrongly in a world, and what is likely
// unintended, in the order of the world's sections. An empty list: nothing found.
std::vector<Finding> checkWorld(const WorldDescription& world);

// Only the engine's limits (the errors of checkWorld that no record shows
// alone): counts of records, tile texture sizes, particles, the light bake's
// work, light-map memory. What the tools that make worlds apply before they
// write one: the same code as check, so a world they write is never refused.
std::vector<Finding> checkLimits(const WorldDescription& world);

// Every tile of the world that the engine keeps (material 6666 marks a tile
// that is read and dropped), with its location; shared by the checks.
struct TileRef {
    const TileRecord* tile;
    const ZoneRecord* zone;
    std::string where;
};
std::vector<TileRef> keptTiles(const WorldDescription& world);

// The geometry and texture findings of one kept tile.
void checkTile(const WorldDescription& world, const TileRef& ref, std::vector<Finding>& findings);

// Tile textures are addressed by a row shift: widths 32, 64, 128, 256, 512.
bool isTileWidth(int32_t width);

// Each texture that a kept tile or a sky face shows but whose width is not a
// tile width, once, with the first tile (or sky face) that shows it.
struct ShownTexture {
    int32_t texture;
    std::string shownBy;
};
std::vector<ShownTexture> undrawableWidths(const WorldDescription& world);

// Floors, ceilings, walls and portals that face away from their own zone: seen
// from inside the zone they are culled. Exact for convex zones; in others a
// tile is reported when the space just behind it is inside the zone and the
// space in front of it is not, by a vote of rays.
void checkFacing(const WorldDescription& world, std::vector<Finding>& findings);

}  // namespace io
