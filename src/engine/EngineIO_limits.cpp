// The loader's checks on the world as a whole: bounds that no single record
// passes, only the records together.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineIO.h"
#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/MaterialManager.h"

namespace {

// What a material can ask of a tile over all its frames, found without the
// clock (which would move its frames on): the most light samples of any
// frame's texture, and the first texture too large for a tile.
struct MaterialDemand {
    int64_t samples = 0;
    int32_t oversizedTexture = -1;
};

std::vector<MaterialDemand> demandsOf(const MaterialManager& materials)
{
    std::vector<MaterialDemand> demands(materials.materials.size());
    for (size_t m = 0; m < demands.size(); ++m) {
        for (const int32_t frame : materials.materials[m]->frames) {
            if (frame < 0 || size_t(frame) >= materials.textures.size()) {
                continue;
            }
            const Texture& texture = *materials.textures[size_t(frame)];
            // A texture never read is drawn nowhere.
            if (!texture.hasPixels()) {
                continue;
            }
            if (texture.width > maxTileTextureSize || texture.height > maxTileTextureSize) {
                demands[m].oversizedTexture = demands[m].oversizedTexture < 0 ? frame : demands[m].oversizedTexture;
                continue;
            }
            demands[m].samples =
                std::max(demands[m].samples, LightManager::sampleCount(texture.width, texture.height));
        }
    }
    return demands;
}

}  // namespace

// The bake's work, lights of a zone times the samples of its tiles (whether
// or not each light reaches the tile), is known once the world is read: a
// world past the bound is refused here rather than after minutes of baking.
void EngineIO::refuseOverLimits(DataInputStream& in) const
{
    if (in.refused()) {
        return;
    }
    const std::vector<MaterialDemand> demands = demandsOf(*materialManager);
    int64_t evaluations = 0;
    for (const auto& zone : map->zones) {
        for (size_t t = 0; t < zone->tiles.size(); ++t) {
            const Tile& tile = *zone->tiles[t];
            if (tile.material < 0 || size_t(tile.material) >= demands.size()) {
                continue;
            }
            const MaterialDemand& demand = demands[size_t(tile.material)];
            if (demand.oversizedTexture >= 0) {
                const Texture& texture = *materialManager->textures[size_t(demand.oversizedTexture)];
                in.refuse("zones section: tile " + std::to_string(t) + " of zone " + std::to_string(zone->id) +
                          " shows texture " + std::to_string(demand.oversizedTexture) + " of " +
                          std::to_string(texture.width) + " x " + std::to_string(texture.height) +
                          " texels, more than the " + std::to_string(maxTileTextureSize) + " x " +
                          std::to_string(maxTileTextureSize) + " a tile's texture may have");
                return;
            }
            const LightZone* lights = lightManager->findZone(tile.zoneId);
            if (lights && lights->hasPointLights()) {
                evaluations += demand.samples * int64_t(lights->lights.size());
            }
        }
    }
    if (evaluations > maxLightEvaluations) {
        in.refuse("lights section: the light bake would make " + std::to_string(evaluations) +
                  " light evaluations (lights of a zone times the light samples of its tiles), more than the " +
                  std::to_string(maxLightEvaluations) + " a world may ask for");
    }
}
