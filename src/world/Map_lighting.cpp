#include <cstdio>

#include "lighting/LightManager.h"
#include "platform/Clock.h"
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

}  // namespace

// Ambient, directional and sampled point light for every tile, in zone and
// tile order.
void Map::initTileLighting()
{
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
    for (const auto& zone : zones) {
        for (const auto& tile : zone->tiles) {
            if (tile->lit == 1) {
                lights->buildLightMap(*tile);
            }
            progress.tileDone();
        }
    }
    const double seconds =
        double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
    progress.finish(lights->lightMaps.size() - mapsBefore, seconds);
}
