#include <atomic>
#include <cstdio>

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

    explicit BakeProgress(size_t total) : total(total), shown(total >= tilesWorthShowing) {}

    void tileDone()
    {
        ++done;
        const size_t tenth = done * 10 / total;
        if (shown && tenth != lastTenth) {
            lastTenth = tenth;
            std::fprintf(stderr, "\rMap::calcLightMap: %zu of %zu tiles", done, total);
        }
    }

    void finish(size_t built, double seconds) const
    {
        if (shown) {
            std::fputc('\n', stderr);
        }
        char line[64];
        std::snprintf(line, sizeof line, "Map::calcLightMap (%zu) ", built);
        std::fprintf(stderr, "%slight maps built in %.3f s\n", line, seconds);
    }

private:
    size_t total;
    bool shown;
    size_t done = 0;
    size_t lastTenth = 0;
};

// work(i) for every i below count, shared out one at a time among the
// pool's threads, so tiles of very different cost still keep all busy.
template <class Work>
void shareOut(WorkerPool& pool, size_t count, const Work& work)
{
    std::atomic<size_t> next{0};
    pool.run([&](int32_t) {
        for (size_t i = next++; i < count; i = next++) {
            work(i);
        }
    });
}

// In tenths of the tiles, so the progress line still tells how far the bake
// is: the maps of a tenth are added in tile order (lightMaps keeps the order
// of the single pass), then filled in parallel.
void buildLightMapsInParallel(const Map& map, BakeProgress& progress, size_t total)
{
    LightManager* lights = LightManager::instance();
    std::vector<Tile*> tiles;
    tiles.reserve(total);
    for (const auto& zone : map.zones) {
        for (const auto& tile : zone->tiles) {
            tiles.push_back(tile.get());
        }
    }
    WorkerPool pool(map.lightingThreads);
    std::vector<std::pair<const Tile*, LightMap*>> maps;
    for (int tenth = 0; tenth < 10; ++tenth) {
        const size_t first = tiles.size() * size_t(tenth) / 10;
        const size_t end = tiles.size() * size_t(tenth + 1) / 10;
        maps.clear();
        for (size_t i = first; i < end; ++i) {
            if (tiles[i]->lit != 1) {
                continue;
            }
            if (LightMap* built = lights->addLightMap(*tiles[i])) {
                maps.emplace_back(tiles[i], built);
            }
        }
        shareOut(pool, maps.size(), [&](size_t i) { LightManager::spreadSamples(*maps[i].first, *maps[i].second); });
        for (size_t i = first; i < end; ++i) {
            progress.tileDone();
        }
    }
}

}  // namespace

// Ambient, directional and sampled point light for every tile, in zone and
// tile order. With several threads the samples are taken afterwards, in
// parallel: each tile's are its own, and everything tiles share was settled
// in tile order first.
void Map::initTileLighting()
{
    LightManager* lights = LightManager::instance();
    std::vector<LightManager::SamplePlan> plans;
    if (lightingThreads > 1) {
        lights->deferredSamples = &plans;
    }
    for (const auto& zone : zones) {
        for (const auto& tile : zone->tiles) {
            lights->prepareTile(*tile);
        }
    }
    lights->deferredSamples = nullptr;
    if (!plans.empty()) {
        WorkerPool pool(lightingThreads);
        shareOut(pool, plans.size(), [&](size_t i) { LightManager::takeSamples(plans[i]); });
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
    if (lightingThreads > 1) {
        buildLightMapsInParallel(*this, progress, total);
    } else {
        for (const auto& zone : zones) {
            for (const auto& tile : zone->tiles) {
                if (tile->lit == 1) {
                    lights->buildLightMap(*tile);
                }
                progress.tileDone();
            }
        }
    }
    const double seconds =
        double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
    progress.finish(lights->lightMaps.size() - mapsBefore, seconds);
}
