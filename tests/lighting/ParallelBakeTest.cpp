// The light bake does not depend on the threads that run it: every tile's
// light, samples and light map, and the order maps and light zones are made
// in, are those of LightManager::prepareTile and buildLightMap called tile by
// tile in zone and tile order, on a pool of one as on many threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "platform/Clock.h"
#include "support/TestWorlds.h"
#include "worldgen/DemoWorld.h"
#include "worldgen/LargeWorld.h"

namespace {

// Every tile's light levels, samples, lit flag and light map (in lightMaps
// order, which is the order the maps were built in), and the light zones in
// the order they were made.
struct Baked {
    std::vector<int32_t> zoneIds;
    std::vector<float> levels;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> lit;
    std::vector<std::vector<uint8_t>> maps;
    std::vector<size_t> mapOfTile;
};

// What the bake left in the engine's map and light manager.
Baked bakedBy(const Engine& engine)
{
    Baked out;
    const LightManager& lights = *engine.lightManager;
    for (const auto& zone : lights.zones) {
        out.zoneIds.push_back(zone->id);
    }
    for (const auto& map : lights.lightMaps) {
        out.maps.emplace_back(map->data.begin(), map->data.end());
    }
    for (const auto& zone : engine.map->zones) {
        for (const auto& tile : zone->tiles) {
            out.samples.insert(out.samples.end(), std::begin(tile->lightSamples), std::end(tile->lightSamples));
            out.lit.push_back(tile->lit);
            out.levels.push_back(tile->ambientLight);
            out.levels.push_back(tile->directionalLight);
            size_t index = lights.lightMaps.size();
            for (size_t i = 0; i < lights.lightMaps.size(); ++i) {
                if (lights.lightMaps[i].get() == tile->lightMap) {
                    index = i;
                }
            }
            out.mapOfTile.push_back(index);
        }
    }
    return out;
}

// The world loaded and baked by the map's passes over this many threads.
Baked bake(const io::WorldDescription& world, int32_t threads)
{
    platform::ScopedVirtualClock clock;
    const std::string path = testworld::writeTemp(world, "bake.dat");
    testworld::EngineSession session;
    Canvas3D& canvas = session.canvas();
    canvas.engine->setThreads(threads);
    EXPECT_TRUE(canvas.loadWorld(path.c_str()));
    return bakedBy(*canvas.engine);
}

// The world loaded, then lit tile by tile with the light manager alone.
Baked bakeTileByTile(const io::WorldDescription& world)
{
    platform::ScopedVirtualClock clock;
    const std::string path = testworld::writeTemp(world, "bake.dat");
    testworld::EngineSession session;
    Engine& engine = *session.canvas().engine;
    EXPECT_TRUE(engine.loadWorld(path.c_str()));
    engine.resolveAnimations();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& zone : engine.map->zones) {
            for (const auto& tile : zone->tiles) {
                if (pass == 0) {
                    engine.lightManager->prepareTile(*tile);
                } else if (tile->lit == 1) {
                    engine.lightManager->buildLightMap(*tile);
                }
            }
        }
    }
    return bakedBy(engine);
}

// The large world with a third of its tiles naming zones the light section
// does not have (each gets a pure-ambient zone, made in the order the tiles
// first name it) and a lit zone whose point share is too small to sample.
io::WorldDescription mixedLightWorld()
{
    io::WorldDescription world = io::buildLargeWorld(9, 9);
    for (size_t z = 0; z < world.zones.size(); z += 3) {
        for (size_t t = 0; t < world.zones[z].tiles.size(); ++t) {
            world.zones[z].tiles[t].zoneId = 10000 + int32_t((z + t) % 5);
        }
    }
    for (io::LightZoneRecord& zone : world.lightZones) {
        if (!zone.lights.empty()) {
            zone.pointWeight = 0.05;
            break;
        }
    }
    return world;
}

TEST(ParallelBake, GivesEveryTileItsTileByTileLightAndMapsInBuildOrder)
{
    for (const io::WorldDescription& world : {io::buildDemoWorld(), io::buildLargeWorld(9, 9), mixedLightWorld()}) {
        const Baked tileByTile = bakeTileByTile(world);
        ASSERT_FALSE(tileByTile.maps.empty());
        for (int32_t threads : {1, 2, 5, 16}) {
            SCOPED_TRACE(::testing::Message() << "threads " << threads);
            const Baked baked = bake(world, threads);
            EXPECT_EQ(baked.zoneIds, tileByTile.zoneIds);
            EXPECT_EQ(baked.levels, tileByTile.levels);
            EXPECT_EQ(baked.samples, tileByTile.samples);
            EXPECT_EQ(baked.lit, tileByTile.lit);
            EXPECT_EQ(baked.mapOfTile, tileByTile.mapOfTile);
            EXPECT_EQ(baked.maps, tileByTile.maps);
        }
    }
}

}  // namespace
