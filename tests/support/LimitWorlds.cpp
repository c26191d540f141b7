#include "support/LimitWorlds.h"

#include "support/TestWorlds.h"

namespace limitworld {

namespace {

// The test worlds' camera in zone 1 at (0, 32, 0) looking along +z, a 64 x 64
// texture, its material, a sprite and the font.
io::WorldDescription room()
{
    io::WorldDescription w = testworld::minimal();
    w.textures = {testworld::texture(64, 64)};
    w.materials = {{0, {0}}};
    w.camera.position = {0, 32, 0};
    w.sprites = {testworld::sprite(8, 8)};
    w.zones = {{1, {}}};
    return w;
}

// A wall facing the camera (or away from it), one of a row of 16 across and
// further rows behind.
io::TileRecord wall(int32_t index, bool facing = true)
{
    const double x = -128.0 + 16.0 * double(index % 16);
    const double z = 200.0 + double(index / 16);
    if (!facing) {
        return testworld::quad(2, 0, 1, {x + 16, 64, z}, {-16, 0, 0}, {0, -64, 0});
    }
    return testworld::quad(2, 0, 1, {x, 64, z}, {16, 0, 0}, {0, -64, 0});
}

}  // namespace

io::WorldDescription selfSeeingPortals(int32_t walls, bool wallsSeen)
{
    io::WorldDescription w = room();
    for (int i = 0; i < 2; ++i) {
        // Larger than the view: clipped to the frustum, each portal's outline
        // is the frustum's own, so every level sees both again.
        io::TileRecord portal = testworld::quad(3, 0, 1, {-4000, 4000, 100}, {8000, 0, 0}, {0, -8000, 0});
        portal.targetZoneId = 1;
        w.zones[0].tiles.push_back(portal);
    }
    for (int32_t i = 0; i < walls; ++i) {
        w.zones[0].tiles.push_back(wall(i, wallsSeen));
    }
    return w;
}

io::WorldDescription manyLights(int32_t walls, int32_t lights, bool lightsReach)
{
    io::WorldDescription w = room();
    for (int32_t i = 0; i < walls; ++i) {
        w.zones[0].tiles.push_back(wall(i));
    }
    io::LightZoneRecord zone{1, 0.2, 0.0, 0.8, {}};
    const double z = lightsReach ? 150.0 : 1000.0;
    for (int32_t i = 0; i < lights; ++i) {
        zone.lights.push_back({double(i % 200) - 100.0, 32.0, z + double(i / 200) * 0.01});
    }
    w.lightZones = {zone};
    return w;
}

io::WorldDescription largeTextures(int32_t tiles, int32_t size)
{
    io::WorldDescription w = room();
    w.textures = {testworld::texture(size, size, 0)};
    for (int32_t i = 0; i < tiles; ++i) {
        const double x = -160.0 + 10.0 * double(i % 32);
        const double y = 80.0 - 5.0 * double((i / 32) % 32);
        w.zones[0].tiles.push_back(testworld::quad(2, 0, 1, {x, y, 300.0}, {10, 0, 0}, {0, -5, 0}));
    }
    w.lightZones = {{1, 0.2, 0.0, 0.8, {{0, 32, 250}}}};
    return w;
}

io::WorldDescription manySystems(int32_t systems, int32_t type)
{
    io::WorldDescription w = room();
    w.zones[0].tiles.push_back(wall(0));
    for (int32_t i = 0; i < systems; ++i) {
        w.systems.push_back({1, type, {double(i % 64) - 32.0, 20.0, 120.0 + double(i / 64)}, {0}});
    }
    return w;
}

}  // namespace limitworld
