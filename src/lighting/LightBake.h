#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class WorkerPool;
class Zone;

// Runs the light bake's per-tile jobs on the threads it is lent. The world's
// zones name the tiles and the light manager says what each tile needs; this
// alone decides which thread does which tile. What tiles share (zones added,
// lights set up, reports, the byte budget, the order of the light maps) is
// settled in tile order on the calling thread; what is each tile's own (its
// light levels, samples and light-map texels) is taken tile by tile by any
// thread. Without threads lent it runs the same jobs on a pool of one, the
// calling thread; the results never depend on the threads.
class LightBake {
public:
    // The world's zones in file order, as the map holds them.
    using Zones = std::vector<std::unique_ptr<Zone>>;

    LightBake();
    ~LightBake();
    LightBake(const LightBake&) = delete;
    LightBake& operator=(const LightBake&) = delete;

    // The threads lent by the engine (null: the calling thread alone). The
    // pool must outlive its use here (set null before it goes).
    void setWorkers(WorkerPool* pool);

    // Ambient, directional and sampled point light for every tile of the
    // zones, as LightManager::prepareTile gives them in zone and tile order.
    void lightTiles(const Zones& zones);
    // A light map for every lit tile, added to the light manager in zone and
    // tile order as LightManager::buildLightMap adds them. progress(tiles) is
    // called on the calling thread only, with a rising count of the map's
    // tiles whose worth of maps is filled, last with every tile.
    void buildLightMaps(const Zones& zones, const std::function<void(size_t tilesDone)>& progress);

private:
    WorkerPool& threads();

    WorkerPool* lent = nullptr;
    std::unique_ptr<WorkerPool> alone;
};
