/*
 * Times the light bake in parts and as a whole, on an artificial wall of tiles and on a generated
 * world loaded through the engine. The wall benchmarks build a BakeWorld, which fills the Map,
 * MaterialManager and LightManager singletons, and then call those singletons directly. Sampling
 * comes before light map building in each benchmark that does both. Finished maps pile up in
 * LightManager, so the loops that build them empty the list while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "platform/Clock.h"
#include "platform/WorkerPool.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"
#include "worldfile/WorldWriter.h"
#include "worldgen/LargeWorld.h"

namespace {

// Keep this a multiple of tilesPerRow: the wall height comes from an integer division, here 300 /
// 20 = 15 full rows.
constexpr int tileCount = 300;
constexpr int tilesPerRow = 20;

// 300 square wall tiles side by side in the plane z = 0, each showing one
// size x size texture once, in one zone of the map weighted (0.3, 0.2, 0.5)
// with four lights in front of the wall, so every tile is lit and gets a
// light map.
class BakeWorld {
public:
    explicit BakeWorld(int size) : tiles(wallZone().tiles)
    {
        MaterialManager* materials = MaterialManager::instance();
        // Emptied first so that the texture added below gets index 0, the frame number the
        // material names.
        materials->clear();
        auto texture = std::make_unique<Texture>();
        texture->allocate(size, size, Image::Palettised);
        texture->complete = true;
        materials->textures.push_back(std::move(texture));
        auto material = std::make_unique<Material>();
        material->frames.push_back(0);
        materials->materials.push_back(std::move(material));

        // Drops the zones and light maps an earlier run left behind; the next instance() call
        // starts afresh.
        delete LightManager::instance();
        LightZone* zone = LightManager::instance()->getZone(1);
        zone->setWeights(0.3f, 0.2f, 0.5f);
        const float width = float(tilesPerRow * size);
        const float height = float(tileCount / tilesPerRow * size);
        // One light over the middle of each quarter of the wall. With size 64 the wall is 1280 x
        // 960, so x is 320 or 960 and y is -240 or -720.
        for (float fx : {0.25f, 0.75f}) {
            for (float fy : {0.25f, 0.75f}) {
                zone->addLight(fx * width, -fy * height, -60.0f);
            }
        }

        const float s = float(size);
        for (int i = 0; i < tileCount; ++i) {
            // Rows run downwards from y = 0. With size 64, tile 47 is column 7 of row 2, so x0 =
            // 448 and y0 = -128.
            const float x0 = float(i % tilesPerRow) * s;
            const float y0 = -float(i / tilesPerRow) * s;
            auto tile = std::make_unique<Tile>();
            tile->zoneId = 1;
            // Each row holds x, y, z, u, v, going round from the top left corner; v falls to -1 as
            // y falls.
            const float corners[4][5] = {
                {x0, y0, 0, 0, 0}, {x0 + s, y0, 0, 1, 0}, {x0 + s, y0 - s, 0, 1, -1}, {x0, y0 - s, 0, 0, -1}};
            for (int k = 0; k < 4; ++k) {
                tile->vertices[size_t(k)].set(corners[k][0], corners[k][1], corners[k][2]);
                tile->vertices[size_t(k)].setTexCoord(corners[k][3], corners[k][4]);
            }
            // The fifth vertex repeats the first and closes the outline.
            tile->vertices[4].assign(tile->vertices[0]);
            tile->fromPoints(tile->vertices[0], tile->vertices[2], tile->vertices[1]);
            tile->resetVertices();
            tiles.push_back(std::move(tile));
        }
    }

    ~BakeWorld()
    {
        Map::instance()->clear();
        delete LightManager::instance();
        MaterialManager::instance()->clear();
    }

    void sampleAll()
    {
        for (auto& tile : tiles) {
            LightManager::instance()->prepareTile(*tile);
        }
    }

    // Declared before tiles, so the virtual clock is in place before wallZone() touches the map
    // and stays until the destructor body is done.
    platform::ScopedVirtualClock clock;
    std::vector<std::unique_ptr<Tile>>& tiles;

private:
    // The map's one zone, emptied.
    static Zone& wallZone()
    {
        Map* map = Map::instance();
        map->clear();
        map->zones.push_back(std::make_unique<Zone>());
        // The same number as tile->zoneId and getZone(1) in the constructor; change all three
        // together.
        map->zones.back()->id = 1;
        return *map->zones.back();
    }
};

void BM_SampleTiles(benchmark::State& state)
{
    BakeWorld world(int(state.range(0)));
    for (auto _ : state) {
        world.sampleAll();
        benchmark::DoNotOptimize(world.tiles.front()->lightSamples);
    }
    state.SetItemsProcessed(state.iterations() * tileCount);
}

// Samples once before the loop, so that only buildLightMap is timed.
void BM_BuildLightMaps(benchmark::State& state)
{
    BakeWorld world(int(state.range(0)));
    world.sampleAll();
    LightManager* lights = LightManager::instance();
    for (auto _ : state) {
        for (auto& tile : world.tiles) {
            lights->buildLightMap(*tile);
        }
        // The check counts on the list starting empty: without the clear, a second iteration would
        // end with 600 maps instead of 300.
        state.PauseTiming();
        if (lights->lightMaps.size() != size_t(tileCount)) {
            state.SkipWithError("not every tile got a light map");
        }
        lights->lightMaps.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tileCount);
}

// Both passes as the loader runs them: sample, then spread.
void BM_WholeBake(benchmark::State& state)
{
    BakeWorld world(int(state.range(0)));
    LightManager* lights = LightManager::instance();
    for (auto _ : state) {
        world.sampleAll();
        for (auto& tile : world.tiles) {
            if (tile->lit == 1) {
                lights->buildLightMap(*tile);
            }
        }
        state.PauseTiming();
        lights->lightMaps.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tileCount);
}

// The sampling pass as the map runs it over argument 1 threads.
void BM_SampleTilesThreads(benchmark::State& state)
{
    BakeWorld world(int(state.range(0)));
    Map* map = Map::instance();
    WorkerPool pool(int32_t(state.range(1)));
    map->bake.setWorkers(&pool);
    for (auto _ : state) {
        map->initTileLighting();
        benchmark::DoNotOptimize(world.tiles.front()->lightSamples);
    }
    // The pool is a local that dies before world does, so the bake has to let go of it here or it
    // would keep a dangling pointer.
    map->bake.setWorkers(nullptr);
    state.SetItemsProcessed(state.iterations() * tileCount);
}

// The whole bake of a generated world of rooms x rooms rooms as the loader
// runs it, sampling and light maps, over argument 1 threads: what start-up
// waits for.
void BM_MapBake(benchmark::State& state)
{
    platform::ScopedVirtualClock clock;
    const int rooms = int(state.range(0));
    const std::string path = "corvane_bake_bench_" + std::to_string(rooms) + ".dat";
    io::writeWorldFile(io::buildLargeWorld(rooms, rooms), path);
    Engine* engine = Engine::instance();
    if (!engine->loadWorld(path.c_str())) {
        state.SkipWithError("the generated world does not load");
        return;
    }
    std::remove(path.c_str());
    engine->resolveAnimations();
    Map* map = Map::instance();
    LightManager* lights = LightManager::instance();
    // Set after loading, so each run differs only in the threads used from here on.
    engine->setThreads(int32_t(state.range(1)));
    for (auto _ : state) {
        map->initTileLighting();
        map->calcLightMap();
        state.PauseTiming();
        benchmark::DoNotOptimize(lights->lightMaps.size());
        lights->lightMaps.clear();
        lights->lightMapBytes = 0;
        state.ResumeTiming();
    }
    // Each argument pair runs this function anew and expects to load into a new engine.
    delete engine;
}

}  // namespace

// 32 x 32 = 1024 rooms at four thread counts. Real time is used because the default CPU time
// covers the main thread only and would leave out the work of the others.
BENCHMARK(BM_MapBake)->ArgsProduct({{32}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleTilesThreads)->ArgsProduct({{128}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleTiles)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLightMaps)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeBake)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
