// The portal traversal: which tiles can be seen this frame.
#include <cstdio>
#include <memory>

#include "effects/SkyBox.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "render/Renderer.h"
#include "visibility/Frustum.h"
#include "world/AnimationManager.h"
#include "world/MaterialManager.h"
#include "world/Zone.h"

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
    tileEntries = 0;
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
    tileEntries += zone->tiles.size();
    if (zone->tiles.size() >= tilesSeenAsItems) {
        traverseZoneAsItems(*zone, zoneId, frustum, depth);
        return;
    }
    for (const auto& owned : zone->tiles) {
        Tile& tile = *owned;
        if (moveIntoView(tile, *frustum, animationMatrix)) {
            keepVisible(tile, zoneId, frustum, depth, false);
        }
    }
}

// Camera space and the facing and frustum tests read the frustum and write
// only the tile; a tile comes out the same however often and wherever it is
// moved within a frame. So the zone's tiles are moved and tested as items,
// and then followed and listed in order here: a portal's recursion may move
// this zone's tiles again, to the same place. The item that moves a tile
// into view also prepares it for drawing when it can, while the tile is in
// the cache. The frame's first such run of items also turns and clips the
// sky's faces, which depend on nothing the traversal does, for the sky pass.
void Engine::traverseZoneAsItems(const Zone& zone, int32_t zoneId, Frustum* frustum, int depth)
{
    enum Sight : uint8_t { Unseen, Seen, SeenPrepared };
    std::vector<uint8_t>& seen = seenAtDepth[size_t(depth)];
    seen.assign(zone.tiles.size(), Unseen);
    const size_t faces = skyFacesFor == frameCount ? 0 : size_t(SkyBox::Faces);
    skyFaces.resize(size_t(SkyBox::Faces));
    skyFacesFor = frameCount;
    renderer->runItems(faces + zone.tiles.size(), [&](size_t item) {
        if (item < faces) {
            skyFaces[item] = prepareSkyFace(skyBox->tile(int(item)));
            return;
        }
        const size_t i = item - faces;
        Tile& tile = *zone.tiles[i];
        // Items may run side by side: each has a matrix of its own.
        Matrix animation;
        if (moveIntoView(tile, *frustum, animation)) {
            seen[i] = clipAndMapWhenSeen(tile) ? SeenPrepared : Seen;
        }
    });
    for (size_t i = 0; i < zone.tiles.size(); ++i) {
        if (seen[i] != Unseen) {
            keepVisible(*zone.tiles[i], zoneId, frustum, depth, seen[i] == SeenPrepared);
        }
    }
}

// Nothing between the traversal and drawing moves, clips or maps a tile
// other than a portal, and a steady material's texture is the one its
// surface is made from later.
bool Engine::clipAndMapWhenSeen(Tile& tile)
{
    Texture* texture = nullptr;
    if (tile.type == Tile::Portal || !MaterialManager::instance()->steadyTexture(tile.material, texture)) {
        return false;
    }
    viewFrustum->clipTile(tile);
    tile.computeTexCoords(texture);
    return true;
}

// Rotated only: the cube stays centred on the eye.
bool Engine::placeSkyFace(Tile& face, const Frustum& view) const
{
    face.resetVertices();
    face.transform(viewRotation);
    if (face.classify(view.eye) == Plane::Front || !view.isTileVisible(face)) {
        return false;
    }
    view.clipTile(face);
    return true;
}

// A face of a steady material is mapped too; any other is mapped by the sky
// pass, which may ask for its frame.
Engine::SkyFace Engine::prepareSkyFace(Tile& face)
{
    if (!placeSkyFace(face, *viewFrustum)) {
        return SkyFaceHidden;
    }
    Texture* texture = nullptr;
    if (!MaterialManager::instance()->steadyTexture(face.material, texture)) {
        return SkyFaceSeen;
    }
    face.computeTexCoords(texture);
    return SkyFaceMapped;
}

// Moves the tile into camera space (through `animation` first when it is
// animated); true when it faces the eye and passes the frustum test.
bool Engine::moveIntoView(Tile& tile, const Frustum& frustum, Matrix& animation) const
{
    tile.resetVertices();
    if (tile.animation != -1) {
        animation.identity();
        animation.setTranslation(animationManager->get(tile.animation)->offset);
        tile.transformCorners(animation);
    }
    tile.transformCorners(viewTranslation);
    tile.transform(viewRotation);
    // Tiles are seen from the back of their plane; an eye on the plane still sees it.
    return tile.classify(viewFrustum->eye) != Plane::Front && frustum.isTileVisible(tile);
}

void Engine::keepVisible(Tile& tile, int32_t zoneId, Frustum* frustum, int depth, bool prepared)
{
    // A camera in zone -1 follows no portal.
    if (zoneId != -1 && tile.type == Tile::Portal) {
        followPortal(tile, frustum, depth);
    }
    visibleTiles.push_back(&tile);
    mappedWhenSeen.push_back(prepared ? 1 : 0);
}

void Engine::followPortal(Tile& portal, Frustum* frustum, int depth)
{
    if (depth + 1 >= MaxPortalDepth || zoneVisits >= MaxZoneVisits || tileEntries >= MaxTileEntries) {
        if (!traversalCutReported) {
            std::fprintf(stderr,
                         "corvane: portal traversal cut at depth %d after %d zones and %zu tile entries (portals facing each other?)\n",
                         depth + 1, zoneVisits, tileEntries);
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
