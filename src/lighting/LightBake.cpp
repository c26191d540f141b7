#include "lighting/LightBake.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "lighting/LightManager.h"
#include "platform/WorkerPool.h"
#include "world/Tile.h"
#include "world/Zone.h"

namespace {

// work(i) for every i below count, shared out one at a time among the
// pool's threads, so tiles of very different cost still keep all busy.
template <class Work>
void shareOut(WorkerPool& pool, size_t count, const Work& work)
{
    pool.runOver(count, [&](int32_t, size_t i) { work(i); });
}

// Every tile of the zones, in zone and tile order, gathered by all threads: a
// large world's zones lie all over memory, and each is visited once.
std::vector<Tile*> tilesOf(const LightBake::Zones& zones, WorkerPool& pool)
{
    constexpr size_t run = 64;
    const size_t count = zones.size();
    std::vector<size_t> firstOfRun((count + run - 1) / run + 1, 0);
    shareOut(pool, firstOfRun.size() - 1, [&](size_t r) {
        for (size_t z = r * run; z < std::min(count, (r + 1) * run); ++z) {
            firstOfRun[r + 1] += zones[z]->tiles.size();
        }
    });
    for (size_t r = 1; r < firstOfRun.size(); ++r) {
        firstOfRun[r] += firstOfRun[r - 1];
    }
    std::vector<Tile*> tiles(firstOfRun.back());
    shareOut(pool, firstOfRun.size() - 1, [&](size_t r) {
        size_t at = firstOfRun[r];
        for (size_t z = r * run; z < std::min(count, (r + 1) * run); ++z) {
            for (const auto& tile : zones[z]->tiles) {
                tiles[at++] = tile.get();
            }
        }
    });
    return tiles;
}

// The indices of the tiles for which pick(tile) holds, in tile order. The
// threads take runs of tiles in turn, so a large world's tiles are each
// touched by one thread only once.
template <class Pick>
std::vector<size_t> pickTiles(WorkerPool& pool, const std::vector<Tile*>& tiles, const Pick& pick)
{
    constexpr size_t run = 256;
    std::vector<std::vector<size_t>> picked((tiles.size() + run - 1) / run);
    // Room for every pick made here: a worker thread never allocates, so
    // running out of memory reaches the caller as an error, not an abort.
    for (std::vector<size_t>& some : picked) {
        some.reserve(run);
    }
    shareOut(pool, picked.size(), [&](size_t r) {
        for (size_t i = r * run; i < std::min(tiles.size(), (r + 1) * run); ++i) {
            if (pick(*tiles[i])) {
                picked[r].push_back(i);
            }
        }
    });
    std::vector<size_t> all;
    for (const std::vector<size_t>& some : picked) {
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

}  // namespace

LightBake::LightBake() = default;

LightBake::~LightBake() = default;

void LightBake::setWorkers(WorkerPool* pool) { lent = pool; }

WorkerPool& LightBake::threads()
{
    if (lent) {
        return *lent;
    }
    if (!alone) {
        alone = std::make_unique<WorkerPool>(1);
    }
    return *alone;
}

// A tile of a zone already known to have no point lights gets exactly what
// prepareTile would give it, and that reads only the zone: those are lit by
// any thread. The rest, in tile order on this thread, may add a zone,
// report a texture, and set lights up; their samples are then taken by any
// thread again.
void LightBake::lightTiles(const Zones& zones)
{
    WorkerPool& pool = threads();
    LightManager* lights = LightManager::instance();
    const std::vector<Tile*> tiles = tilesOf(zones, pool);
    const std::vector<size_t> rest = pickTiles(pool, tiles, [&](Tile& tile) {
        const LightZone* zone = lights->findZone(tile.zoneId);
        if (!zone || zone->hasPointLights()) {
            return true;
        }
        LightManager::lightTile(tile, *zone);
        return false;
    });
    std::vector<LightManager::SamplePlan> plans;
    lights->deferredSamples = &plans;
    for (size_t i : rest) {
        lights->prepareTile(*tiles[i]);
    }
    lights->deferredSamples = nullptr;
    shareOut(pool, plans.size(), [&](size_t i) { LightManager::takeSamples(plans[i]); });
}

// The maps are added in tile order (lightMaps keeps the order of the single
// pass), then filled by any thread. Only the calling thread (part 0) reports
// progress: with n maps filled, as much is done as the tiles before the
// tile of map n (which hold n maps) ask for.
void LightBake::buildLightMaps(const Zones& zones, const std::function<void(size_t)>& progress)
{
    WorkerPool& pool = threads();
    LightManager* lights = LightManager::instance();
    const std::vector<Tile*> tiles = tilesOf(zones, pool);
    const std::vector<size_t> lit = pickTiles(pool, tiles, [](const Tile& tile) { return tile.lit == 1; });
    std::vector<std::pair<const Tile*, LightMap*>> maps;
    std::vector<size_t> tileOfMap;
    for (size_t i : lit) {
        if (LightMap* built = lights->addLightMap(*tiles[i])) {
            maps.emplace_back(tiles[i], built);
            tileOfMap.push_back(i);
        }
    }
    std::atomic<size_t> filled{0};
    pool.runOver(maps.size(), [&](int32_t part, size_t i) {
        LightManager::spreadSamples(*maps[i].first, *maps[i].second);
        const size_t done = ++filled;
        if (part == 0 && done < maps.size()) {
            progress(tileOfMap[done]);
        }
    });
    progress(tiles.size());
}
