#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lighting/LightMap.h"
#include "lighting/LightZone.h"
#include "world/Limits.h"

class DataInputStream;
class Texture;
class Tile;

// The light zones of the world and every light map baked from their point
// lights. Lighting is fixed once after loading; nothing here changes while
// frames are drawn.
class LightManager {
public:
    // A light-zone record is at least 32 bytes and a light 24: counts that the
    // rest of the file cannot hold are refused before anything is read.
    static constexpr int64_t zoneRecordBytes = 32;
    static constexpr int64_t lightRecordBytes = 24;
    // Sample grid per tile: one sample per 16 texels, enough for 512 texels.
    static constexpr int sampleGrid = 33;
    static constexpr int sampleSpacing = 16;
    static constexpr int32_t maxLitTextureSize = maxTileTextureSize;
    // Samples on a texture of this size: 0 when it is too large for the grid.
    static int64_t sampleCount(int32_t width, int32_t height);

    static LightManager* instance();
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Section 4. A short read (or a count the file cannot hold) prints "EOF"
    // and keeps the zones read so far.
    void readFrom(DataInputStream& in);
    // The zone with this id; an id never seen gets a new pure-ambient zone.
    LightZone* getZone(int32_t id);
    // The zone with this id, or null; never adds one, so any number of
    // threads may ask at once while no zone is added.
    const LightZone* findZone(int32_t id) const;

    // Ambient and directional light of a tile and, when its zone has point
    // lights, its light samples and lit flag.
    void prepareTile(Tile& tile);
    // The ambient and directional part alone, which reads only the zone and
    // writes only the tile.
    static void lightTile(Tile& tile, const LightZone& zone);
    void sampleTile(Tile& tile, LightZone& zone);
    // The lights' summed value at a position, at most cap. Sets every light up
    // for (cap, 200) first, as each evaluation does.
    float sumLights(const std::vector<LightPoint*>& lights, const Vec& position, float cap);
    // Spreads a lit tile's samples over every texel of its texture.
    void buildLightMap(Tile& tile);

    // The bake split so that threads can share it. What tiles share (the
    // lights' set-up, the reports, the budget, the list of maps) is done by
    // planSamples and addLightMap, on one thread and in tile order; what only
    // reads and writes one tile (takeSamples, spreadSamples) may run on any.
    // A plan names the zone, not the lights that reach the tile: a list of
    // them per tile would grow as tiles times lights.
    struct SamplePlan {
        Tile* tile = nullptr;
        const LightZone* zone = nullptr;
        const Texture* texture = nullptr;
        float cap = 0.0f;
    };
    // False when no light reaches the tile or there is no texture to sample.
    bool planSamples(Tile& tile, LightZone& zone, SamplePlan& plan);
    static void takeSamples(const SamplePlan& plan);
    // The capped sum of lights already set up for this cap.
    static float sumSetUpLights(const std::vector<LightPoint*>& lights, const Vec& position, float cap);
    // While set, sampleTile leaves its plan here instead of sampling.
    std::vector<SamplePlan>* deferredSamples = nullptr;
    // The tile's light map, allocated, kept in lightMaps and given to the
    // tile, but not yet filled; null when the tile gets none.
    LightMap* addLightMap(Tile& tile);
    static void spreadSamples(const Tile& tile, LightMap& map);

    std::vector<std::unique_ptr<LightZone>> zones;
    std::vector<std::unique_ptr<LightMap>> lightMaps;
    // Bytes of every light map built so far, and the most they may take.
    // Each tile record of 188 bytes can ask for a map as large as its
    // texture (up to 512 x 512), so without a bound the maps would grow as
    // tiles times texture size; past the budget a tile gets no map, as when
    // memory runs out. The budget grows with the world: a base for small
    // worlds, and a map of 128 x 128 (the tools' textures) for every tile
    // the world has, so a world whose lit tiles show textures of that size or
    // smaller always gets all its maps (the grid of 200 x 200 rooms builds
    // 34,775 of them, 570 MB); only tiles showing larger textures can use it
    // up. Memory stays in proportion to the world's tiles, and so to its file.
    static constexpr int64_t baseLightMapBytes = int64_t(1) << 27;
    static constexpr int64_t lightMapBytesPerTile = 128 * 128;
    static int64_t lightMapBudget(size_t tiles)
    {
        return baseLightMapBytes + int64_t(tiles) * lightMapBytesPerTile;
    }
    // Set before the maps of a world are built (Map::calcLightMap).
    int64_t maxLightMapBytes = baseLightMapBytes;
    int64_t lightMapBytes = 0;

private:
    LightManager() = default;

    void readZone(DataInputStream& in, int32_t record);
    // The tile's texture when its samples fit the grid, else null (a
    // texture too large for the grid is reported once on stderr).
    Texture* sampledTexture(const Tile& tile);

    // getZone is called per tile: the index keeps it from scanning every zone.
    // Only getZone appends to zones, and it keeps the index up to date.
    std::unordered_map<int32_t, LightZone*> zoneIndex;
    // Textures already reported as too large for the sample grid.
    std::vector<const Texture*> reportedTextures;
    bool budgetReported = false;
};
