/*
 * Builds a grid of square rooms 256 units a side, one zone per room. The three materials come
 * first; then a row-by-row pass cuts the doorway openings, builds each room, links it to its next
 * neighbours with portal pairs and adds its light record. Grid holds the arithmetic used from both
 * sides of a shared wall, which keeps the two holes in the same place. The camera and the font are
 * set last.
 */
#include "worldgen/LargeWorld.h"

#include <algorithm>

#include "worldfile/FontSheet.h"
#include "worldgen/RoomBuilder.h"
#include "worldgen/TextureGenerator.h"

namespace io {

namespace {

constexpr double roomSize = 256;
constexpr double roomHeight = 128;
constexpr double doorHalfWidth = 32;
constexpr double doorHeight = 96;

struct Grid {
    int roomsX;
    int roomsZ;

    // Zones count from 1, row by row: with roomsX = 4, room (2, 1) is zone 1 + 4 + 2 = 7.
    int32_t zoneOf(int i, int j) const { return 1 + j * roomsX + i; }
    // Where along its wall the doorway between room i and room i + 1 (or j
    // and j + 1) lies: a quarter or three quarters in, alternating.
    static double doorway(int k, int parity) { return (k + (parity % 2 == 0 ? 0.25 : 0.75)) * roomSize; }
};

Surface material(WorldDescription& world, TextureRecord texture, int32_t type)
{
    Surface s;
    s.textureWidth = texture.width;
    s.textureHeight = texture.height;
    s.type = type;
    s.material = int32_t(world.materials.size());
    // Both indices are sizes taken before the push, so the material has to be added before its
    // texture. The id is the material's index plus 1.
    world.materials.push_back({s.material + 1, {int32_t(world.textures.size())}});
    world.textures.push_back(std::move(texture));
    return s;
}

Hole door(double centre) { return {centre - doorHalfWidth, centre + doorHalfWidth, 0, doorHeight}; }

}  // namespace

WorldDescription buildLargeWorld(int roomsX, int roomsZ)
{
    WorldDescription w;
    // Zero or negative sizes become 1, so there is a room for the camera to stand in.
    const Grid grid{std::max(roomsX, 1), std::max(roomsZ, 1)};
    // Material 0 first: portals name it to be invisible.
    const Surface walls = material(w, TextureGenerator::brick(128), 2);
    const Surface floor = material(w, TextureGenerator::woodFloor(128), 1);
    const Surface ceiling = material(w, TextureGenerator::plaster(128), 2);
    RoomBuilder b(w);
    for (int j = 0; j < grid.roomsZ; ++j) {
        for (int i = 0; i < grid.roomsX; ++i) {
            const double x0 = i * roomSize;
            const double z0 = j * roomSize;
            std::vector<Opening> openings;
            // Walls are named by the side they are seen from inside: the
            // wall at the room's largest x faces -x.
            if (i + 1 < grid.roomsX) openings.push_back({Facing::MinusX, door(Grid::doorway(j, i))});
            // Parity i - 1 is what the neighbour uses for the same wall, so both holes match:
            // between rooms 0 and 1 of row 0 the centre is 64 and the hole runs 32..96.
            if (i > 0) openings.push_back({Facing::PlusX, door(Grid::doorway(j, i - 1))});
            if (j + 1 < grid.roomsZ) openings.push_back({Facing::MinusZ, door(Grid::doorway(i, j))});
            if (j > 0) openings.push_back({Facing::PlusZ, door(Grid::doorway(i, j - 1))});
            const int32_t zone = grid.zoneOf(i, j);
            b.room(zone, {x0, 0, z0, x0 + roomSize, roomHeight, z0 + roomSize}, walls, &floor, &ceiling, openings);
            if (i + 1 < grid.roomsX) {
                const Hole h = door(Grid::doorway(j, i));
                // The room with the smaller index adds the pair, so a shared wall gets one pair
                // although both rooms cut an opening in it.
                b.portalPair(zone, grid.zoneOf(i + 1, j), {Facing::MinusX, x0 + roomSize, h.a0, h.a1, h.b0, h.b1});
            }
            if (j + 1 < grid.roomsZ) {
                const Hole h = door(Grid::doorway(i, j));
                b.portalPair(zone, grid.zoneOf(i, j + 1), {Facing::MinusZ, z0 + roomSize, h.a0, h.a1, h.b0, h.b1});
            }
            LightZoneRecord light{zone, 0.7, 0.3, 0, {}};
            if (i % 4 == 0 && j % 8 == 0) {
                light = {zone, 0.4, 0.2, 0.4, {{x0 + 64, 100, z0 + 64}, {x0 + 192, 100, z0 + 192}}};
            }
            w.lightZones.push_back(light);
        }
    }
    // A side shorter than 4 rooms clamps to its last room: a 2 x 5 grid gives room (1, 3), zone 8,
    // with the camera at x 384, z 896.
    const int ci = std::min(3, grid.roomsX - 1);
    const int cj = std::min(3, grid.roomsZ - 1);
    w.camera.zone = grid.zoneOf(ci, cj);
    w.camera.eyeHeight = 50;
    w.camera.position = {ci * roomSize + roomSize / 2, 50, cj * roomSize + roomSize / 2};
    w.camera.direction = {0, 0, 1};
    w.font = FontSheet::build();
    return w;
}

}  // namespace io
