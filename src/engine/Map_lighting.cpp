#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "platform/Clock.h"

namespace {

// Progress of the light-map pass on stderr: a line each time another tenth
// of the tiles is done, so a large world shows it is busy without flooding
// the log. As with any progress bar, nothing shows until the bake has taken
// longer than a person notices (half a second): most worlds bake in a blink
// and show only the summary. On a terminal the line is rewritten in place;
// into a file or a pipe each ends with its own line break, since a carriage
// return there would run all ten together. The clock is read only at the
// tenths, so a virtual clock's counter moves no more than ten steps.
class BakeProgress {
public:
    static constexpr size_t tilesWorthShowing = 100;
    static constexpr double secondsBeforeShowing = 0.5;

    BakeProgress(size_t total, int64_t start)
        : total(total), start(start), inPlace(isatty(fileno(stderr)) != 0)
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

    // Shows every line up to `done` tiles not shown yet.
    void reach(size_t done)
    {
        for (; passedMarks < marks.size() && marks[passedMarks] <= done; ++passedMarks) {
            if (!slowEnough()) {
                continue;
            }
            const char* format = inPlace ? "\rMap::calcLightMap: %zu of %zu tiles" : "Map::calcLightMap: %zu of %zu tiles\n";
            std::fprintf(stderr, format, marks[passedMarks], total);
            shownAny = true;
        }
    }

    void finish(size_t built, double seconds) const
    {
        if (inPlace && shownAny) {
            std::fputc('\n', stderr);
        }
        char line[64];
        std::snprintf(line, sizeof line, "Map::calcLightMap (%zu) ", built);
        std::fprintf(stderr, "%slight maps built in %.3f s\n", line, seconds);
    }

private:
    bool slowEnough()
    {
        if (!slow) {
            const int64_t elapsed = platform::performanceCounter() - start;
            slow = double(elapsed) >= secondsBeforeShowing * double(platform::performanceFrequency());
        }
        return slow;
    }

    size_t total;
    int64_t start;
    bool inPlace;
    std::vector<size_t> marks;
    size_t passedMarks = 0;
    bool slow = false;
    bool shownAny = false;
};

}  // namespace

// Ambient, directional and sampled point light for every tile, each as
// LightManager::prepareTile gives it in zone and tile order.
void Map::initTileLighting() { bake.lightTiles(zones); }

// A light map for every tile that received point light.
void Map::calcLightMap()
{
    LightManager* lights = LightManager::instance();
    size_t total = 0;
    for (const auto& zone : zones) {
        total += zone->tiles.size();
    }
    // This world's budget, beside the maps earlier worlds left.
    lights->maxLightMapBytes = lights->lightMapBytes + LightManager::lightMapBudget(total);
    const int64_t start = platform::performanceCounter();
    const size_t mapsBefore = lights->lightMaps.size();
    BakeProgress progress(total, start);
    bake.buildLightMaps(zones, [&](size_t tilesDone) { progress.reach(tilesDone); });
    const double seconds =
        double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
    progress.finish(lights->lightMaps.size() - mapsBefore, seconds);
}
