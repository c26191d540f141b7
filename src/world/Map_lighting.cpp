#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "lighting/LightManager.h"
#include "platform/Clock.h"
#include "platform/WorkerPool.h"
#include "world/Map.h"

namespace {

// Progress of the light-map pass on stderr: one line rewritten in place each
// time another tenth of the tiles is done, so a large world shows it is busy
// without flooding the log. A small world bakes in a blink and shows only the
// summary.
class BakeProgress {
public:
    static constexpr size_t tilesWorthShowing = 100;

    explicit BakeProgress(size_t total) : total(total)
    {
        if (total < tilesWorthShowing) {
            return;
        }
        size_t lastTenth = 0;
        for (size_t done = 1; done <= total; ++done) {
            if (done * 10 / total != lastTenth) {
                lastTenth = done * 10 / total;
                marks.push_back(done);
            }
        }
    }

    // The tile counts at which the line is rewritten.
    const std::vector<size_t>& lines() const { return marks; }

    // Shows every line up to `done` tiles not shown yet.
    void reach(size_t done)
    {
        for (; shownLines < marks.size() && marks[shownLines] <= done; ++shownLines) {
            std::fprintf(stderr, "\rMap::calcLightMap: %zu of %zu tiles", marks[shownLines], total);
        }
    }

    void finish(size_t built, double seconds) const
    {
        if (!marks.empty()) {
            std::fputc('\n', stderr);
        }
        char line[64];
        std::snprintf(line, sizeof line, "Map::calcLightMap (%zu) ", built);
        std::fprintf(stderr, "%slight maps built in %.3f s\n", line, seconds);
    }

private:
    size_t total;
    std::vector<size_t> marks;
    size_t shownLines = 0;
};

// work(i) for every i below count, shared out one at a time among the
// pool's threads, so tiles of very different cost still keep all busy.
template <class Work>
void shareOut(WorkerPool& pool, size_t count, const Work& work)
{
    pool.runOver(count, [&](int32_t, size_t i) { work(i); });
}

// Every tile of the map, in zone and tile order, gathered by all threads: a
// large world's zones lie all over memory, and each is visited once.
std::vector<Tile*> tilesOf(const Map& map, WorkerPool& pool)
{
    constexpr size_t run = 64;
    const size_t zones = map.zones.size();
    std::vector<size_t> firstOfRun((zones + run - 1) / run + 1, 0);
    shareOut(pool, firstOfRun.size() - 1, [&](size_t r) {
        for (size_t z = r * run; z < std::min(zones, (r + 1) * run); ++z) {
            firstOfRun[r + 1] += map.zones[z]->tiles.size();
        }
    });
    for (size_t r = 1; r < firstOfRun.size(); ++r) {
        firstOfRun[r] += firstOfRun[r - 1];
    }
    std::vector<Tile*> tiles(firstOfRun.back());
    shareOut(pool, firstOfRun.size() - 1, [&](size_t r) {
        size_t at = firstOfRun[r];
        for (size_t z = r * run; z < std::min(zones, (r + 1) * run); ++z) {
            for (const auto& tile : map.zones[z]->tiles) {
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
std::vector<size_t> pickInParallel(WorkerPool& pool, const std::vector<Tile*>& tiles, const Pick& pick)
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

// A tile of a zone already known to have no point lights gets exactly what
// prepareTile would give it, and that reads only the zone: those are lit by
// all threads. The rest, in tile order on this thread, may add a zone,
// report a texture, and set lights up; their samples are then taken in
// parallel again.
void lightTilesInParallel(const Map& map, WorkerPool& pool)
{
    LightManager* lights = LightManager::instance();
    const std::vector<Tile*> tiles = tilesOf(map, pool);
    const std::vector<size_t> rest = pickInParallel(pool, tiles, [&](Tile& tile) {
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
// pass), then filled in parallel. The progress line shows a tenth of the
// tiles once as many maps are filled as lie in that first part of the tiles;
// only the calling thread writes it.
void buildLightMapsInParallel(const Map& map, BakeProgress& progress, WorkerPool& pool)
{
    LightManager* lights = LightManager::instance();
    const std::vector<Tile*> tiles = tilesOf(map, pool);
    const std::vector<size_t> lit = pickInParallel(pool, tiles, [](const Tile& tile) { return tile.lit == 1; });
    std::vector<std::pair<const Tile*, LightMap*>> maps;
    std::vector<size_t> tileOfMap;
    for (size_t i : lit) {
        if (LightMap* built = lights->addLightMap(*tiles[i])) {
            maps.emplace_back(tiles[i], built);
            tileOfMap.push_back(i);
        }
    }
    std::vector<size_t> mapsBeforeLine;
    for (size_t line : progress.lines()) {
        mapsBeforeLine.push_back(size_t(std::lower_bound(tileOfMap.begin(), tileOfMap.end(), line) - tileOfMap.begin()));
    }
    std::atomic<size_t> filled{0};
    size_t linesShown = 0;
    pool.runOver(maps.size(), [&](int32_t part, size_t i) {
        LightManager::spreadSamples(*maps[i].first, *maps[i].second);
        const size_t done = ++filled;
        for (; part == 0 && linesShown < mapsBeforeLine.size() && mapsBeforeLine[linesShown] <= done; ++linesShown) {
            progress.reach(progress.lines()[linesShown]);
        }
    });
    progress.reach(tiles.size());
}

}  // namespace

// Ambient, directional and sampled point light for every tile, in zone and
// tile order. With several threads what tiles share is still settled in tile
// order, and what is each tile's own is done in parallel.
void Map::initTileLighting()
{
    if (workers && workers->size() > 1) {
        lightTilesInParallel(*this, *workers);
        return;
    }
    LightManager* lights = LightManager::instance();
    for (const auto& zone : zones) {
        for (const auto& tile : zone->tiles) {
            lights->prepareTile(*tile);
        }
    }
}

// A light map for every tile that received point light.
void Map::calcLightMap()
{
    LightManager* lights = LightManager::instance();
    size_t total = 0;
    for (const auto& zone : zones) {
        total += zone->tiles.size();
    }
    const int64_t start = platform::performanceCounter();
    const size_t mapsBefore = lights->lightMaps.size();
    BakeProgress progress(total);
    if (workers && workers->size() > 1) {
        buildLightMapsInParallel(*this, progress, *workers);
    } else {
        size_t done = 0;
        for (const auto& zone : zones) {
            for (const auto& tile : zone->tiles) {
                if (tile->lit == 1) {
                    lights->buildLightMap(*tile);
                }
                progress.reach(++done);
            }
        }
    }
    const double seconds =
        double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
    progress.finish(lights->lightMaps.size() - mapsBefore, seconds);
}
