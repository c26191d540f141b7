// The drawing passes of a frame: sky, tiles, particles, and the animation pass.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "effects/PartikelManager.h"
#include "effects/SkyBox.h"
#include "engine/Engine.h"
#include "lighting/SurfaceCache.h"
#include "render/Renderer.h"
#include "visibility/Frustum.h"
#include "world/AnimationManager.h"
#include "world/MaterialManager.h"

namespace {

// The brightness byte of a tile's surface: (directional + ambient) * 255
// rounded, of which the cache takes the low 8 bits. Light levels come from
// file weights, so a value beyond the integer range (or NaN) is cut off
// instead of being converted.
uint8_t brightnessOf(const Tile& tile)
{
    const float light = tile.directionalLight + tile.ambientLight;
    const double scaled = double(light) * 255.0 + 0.5;
    if (!(scaled > double(INT_MIN) && scaled < double(INT_MAX))) {
        return 0;
    }
    return uint8_t(int(scaled));
}

// A portal without a material is an opening, not a surface.
bool isOpening(const Tile& tile) { return tile.type == Tile::Portal && tile.material == 0; }

}  // namespace

void Engine::animate()
{
    MaterialManager* materials = MaterialManager::instance();
    // A tile listed twice scrolls twice, within the texture's own 10 ms gate.
    for (Tile* tile : visibleTiles) {
        if (tile->scrollDirection == 0) {
            continue;
        }
        if (Texture* texture = materials->textureFor(tile->material)) {
            texture->scroll(tile->scrollDirection);
        }
    }
    animationManager->updateAll();
}

void Engine::drawSkyBox()
{
    MaterialManager* materials = MaterialManager::instance();
    skyTiles.clear();
    const bool prepared = skyFacesFor == frameCount;
    for (int slot = 0; slot < SkyBox::Faces; ++slot) {
        Tile& tile = skyBox->tile(slot);
        const SkyFace face = prepared ? skyFaces[size_t(slot)]
                                      : (placeSkyFace(tile, *viewFrustum) ? SkyFaceSeen : SkyFaceHidden);
        if (face == SkyFaceHidden) {
            continue;
        }
        if (face == SkyFaceSeen) {
            tile.computeTexCoords();
        }
        Texture* texture = materials->textureFor(tile.material);
        // The sky is never lit.
        if (texture && !surfaceCache->find(tile.surfaceId)) {
            tile.surfaceId = surfaceCache->addUnlit(*texture, true);
        }
        skyTiles.push_back(&tile);
    }
    renderer->drawBackdrop(skyTiles);
}

void Engine::drawTiles()
{
    prepareVisibleTiles();
    renderer->drawTiles(visibleTiles);
    surfaceCache->endFrame();
}

Texture* Engine::updateSurface(Tile& tile)
{
    Texture* texture = MaterialManager::instance()->textureFor(tile.material);
    if (!texture) {
        return nullptr;
    }
    const uint8_t brightness = brightnessOf(tile);
    if (!surfaceCache->find(tile.surfaceId)) {
        tile.surfaceId = surfaceCache->addLit(*texture, tile.lightMap, brightness, true);
    } else if (tile.scrollDirection != 0) {
        // The lit surface follows the scrolled texture.
        tile.surfaceId = surfaceCache->rebuildLit(tile.surfaceId, *texture, tile.lightMap, brightness, true);
    }
    return texture;
}

// The surfaces in list order, as the single pass makes them, their pixels
// left for the renderer to fill with the triangles' set-up; then clipping
// (against the view frustum, whatever frustum the traversal saw the tile
// through) and texel mapping, which read and write only the tile, as items
// for the tiles the traversal has not mapped. A tile listed twice comes out
// the same both times, so it is clipped and mapped once.
void Engine::prepareVisibleTiles()
{
    tilePreps.clear();
    for (size_t i = 0; i < visibleTiles.size(); ++i) {
        Tile* tile = visibleTiles[i];
        const bool drawn = !isOpening(*tile);
        Texture* texture = drawn ? updateSurface(*tile) : nullptr;
        if (!mappedWhenSeen[i]) {
            tilePreps.push_back({tile, texture, drawn});
        }
    }
    std::sort(tilePreps.begin(), tilePreps.end(),
              [](const TilePrep& a, const TilePrep& b) { return std::less<Tile*>()(a.tile, b.tile); });
    tilePreps.erase(std::unique(tilePreps.begin(), tilePreps.end(),
                                [](const TilePrep& a, const TilePrep& b) { return a.tile == b.tile; }),
                    tilePreps.end());
    const auto prepare = [&](const TilePrep& prep) {
        viewFrustum->clipTile(*prep.tile);
        if (prep.drawn) {
            prep.tile->computeTexCoords(prep.texture);
        }
    };
    if (tilePreps.size() < tilesClippedAsItems) {
        for (const TilePrep& prep : tilePreps) {
            prepare(prep);
        }
        return;
    }
    renderer->runItems(tilePreps.size(), [&](size_t i) { prepare(tilePreps[i]); });
}

void Engine::drawParticles(int32_t zoneId, Frustum* frustum)
{
    const float focal = float(viewFrustum->focal);
    for (const auto& system : partikelManager->systems) {
        // Systems of other zones pause their motion; their tick times run on.
        if (system->zoneId != zoneId) {
            continue;
        }
        system->update();
        system->transform(viewTranslation, viewRotation);
        system->project(focal);
        for (const auto& particle : system->particles) {
            if (frustum->containsPoint(particle->viewPosition)) {
                visibleParticles.push_back(particle.get());
            }
        }
    }
    renderer->drawParticles(visibleParticles);
}
