// The portal traversal: which tiles can be seen this frame.
#include <cstdio>
#include <memory>

#include "effects/SkyBox.h"
#include "engine/Engine.h"
#include "visibility/Frustum.h"
#include "world/AnimationManager.h"
#include "world/Map.h"

// Appends the visible tiles of the zone and, through its visible portals, of
// every zone seen through them: depth first in zone order, the subtree seen
// through a portal just before the portal tile itself.
void Engine::traverseZone(int32_t zoneId, Frustum* frustum)
{
    if (!freshFrustum || freshFrustum->width != width || freshFrustum->height != height) {
        freshFrustum = std::make_unique<Frustum>(width, height);
        portalFrusta.assign(MaxPortalDepth, *freshFrustum);
    }
    zoneVisits = 0;
    traverse(zoneId, frustum, 0);
}

void Engine::traverse(int32_t zoneId, Frustum* frustum, int depth)
{
    // The sky is marked before the lookup: a sky zone id that no zone has
    // still shows the sky.
    skyBox->markZoneVisible(zoneId);
    Zone* zone = map->findZone(zoneId);
    if (!zone) {
        return;
    }
    ++zoneVisits;
    for (const auto& owned : zone->tiles) {
        Tile& tile = *owned;
        tile.resetVertices();
        if (tile.animation != -1) {
            animationMatrix.identity();
            animationMatrix.setTranslation(animationManager->get(tile.animation)->offset);
            tile.transformCorners(animationMatrix);
        }
        tile.transformCorners(viewTranslation);
        tile.transform(viewRotation);
        // Tiles are seen from the back of their plane; an eye on the plane still sees it.
        if (tile.classify(viewFrustum->eye) == Plane::Front || !frustum->isTileVisible(tile)) {
            continue;
        }
        // A camera in zone -1 follows no portal.
        if (zoneId != -1 && tile.type == Tile::Portal) {
            followPortal(tile, frustum, depth);
        }
        visibleTiles.push_back(&tile);
    }
}

void Engine::followPortal(Tile& portal, Frustum* frustum, int depth)
{
    if (depth + 1 >= MaxPortalDepth || zoneVisits >= MaxZoneVisits) {
        if (!traversalCutReported) {
            std::fprintf(stderr, "corvane: portal traversal cut at depth %d after %d zones (portals facing each other?)\n",
                         depth + 1, zoneVisits);
            traversalCutReported = true;
        }
        return;
    }
    frustum->clipTile(portal);
    // An outline of fewer than three corners encloses nothing to look through.
    if (portal.clipCount < 3) {
        return;
    }
    Frustum& narrowed = portalFrusta[size_t(depth + 1)];
    narrowed = *freshFrustum;
    narrowed.fromPortal(portal);
    traverse(portal.targetZone(), &narrowed, depth + 1);
}
