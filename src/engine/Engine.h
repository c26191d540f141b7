#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Timer.h"
#include "geometry/Matrix.h"
#include "geometry/Vec.h"
#include "visibility/Frustum.h"

class AnimationManager;
class Camera;
class EngineIO;
class LightManager;
class Map;
class Partikel;
class PartikelManager;
class Renderer;
class SkyBox;
class SurfaceCache;
class Text;
class Texture;
class Tile;
class WorkerPool;
class Zone;

// Owns every manager and runs one frame: camera, view transform, portal
// traversal, animation, sky, tiles, particles and the statistics line.
class Engine {
public:
    // Portal traversal bounds: no honest world nests portals this deep or
    // enters this many zones in one frame, but portals that face each other
    // would otherwise recurse until the stack overflows.
    static constexpr int MaxPortalDepth = 32;
    static constexpr int MaxZoneVisits = 4096;
    // Zones that see themselves through their portals list every tile again
    // at each visit: 4096 visits of a zone of 2000 walls list 8 million tile
    // entries a frame. No portal is followed once this many entries have been
    // listed. Honest frames list a few hundred, and the camera's own zone is
    // always listed whole, however large.
    static constexpr size_t MaxTileEntries = size_t(1) << 16;

    static Engine* instance();
    virtual ~Engine();

    bool loadWorld(const char* path);
    void resolveAnimations();
    void initTileLighting();
    void calcLightMap();
    // False when the depth buffer cannot be allocated: the engine stays not ready.
    // The frame's rows are `pitch` bytes apart (3 * width or more).
    bool setViewport(int32_t width, int32_t height, uint8_t* pixels, int32_t pitch);
    void renderFrame();
    bool handleAction(bool down, int32_t action);
    void traverseZone(int32_t zoneId, Frustum* frustum);
    void animate();
    void drawSkyBox();
    void drawTiles();
    void drawParticles(int32_t zoneId, Frustum* frustum);
    // Threads for the light bake and for drawing tiles (1: all on the calling
    // thread, the default); the picture and the light maps do not change.
    // Set before loading for the bake to use them.
    void setThreads(int32_t count);
    // What the last traversal took of its bounds.
    int getZoneVisits() const { return zoneVisits; }
    size_t getTileEntries() const { return tileEntries; }
    // Owned here, used by the renderer and the map's bake (none until
    // setThreads).
    std::unique_ptr<WorkerPool> workers;

    bool statsVisible = false;
    bool busy = false;
    Timer timer;
    Map* map = nullptr;
    Camera* camera = nullptr;
    EngineIO* io = nullptr;
    LightManager* lightManager = nullptr;
    Frustum* viewFrustum = nullptr;
    SkyBox* skyBox = nullptr;
    AnimationManager* animationManager = nullptr;
    PartikelManager* partikelManager = nullptr;
    SurfaceCache* surfaceCache = nullptr;
    Renderer* renderer = nullptr;
    int32_t height = 0;
    int32_t width = 0;
    Vec viewDirection;
    Vec viewOffset;
    Matrix viewTranslation;
    Matrix viewRotation;
    Matrix animationMatrix;
    bool ready = false;
    std::vector<Tile*> visibleTiles;
    std::vector<Partikel*> visibleParticles;
    Text* statsText = nullptr;
    std::vector<Text*> texts;

private:
    Engine();
    void buildViewMatrices();
    void drawStatistics();
    void traverse(int32_t zoneId, Frustum* frustum, int depth);
    void traverseZoneAsItems(const Zone& zone, int32_t zoneId, Frustum* frustum, int depth);
    bool moveIntoView(Tile& tile, const Frustum& frustum, Matrix& animation) const;
    // Clips a tile just moved into view and maps its texels, as drawing does
    // later, when nothing done before drawing can change either: false for
    // a portal (the traversal clips portals to the frustum it sees them
    // through) and for a material whose frame is asked of the clock (the
    // tile pass asks that, in list order).
    bool clipAndMapWhenSeen(Tile& tile);
    // How far the frame's first traversal handed out as items took a sky face.
    enum SkyFace : uint8_t { SkyFaceHidden, SkyFaceSeen, SkyFaceMapped };
    // The sky pass's turn, facing and frustum tests and clip of a face:
    // false when it is not seen.
    bool placeSkyFace(Tile& face, const Frustum& view) const;
    SkyFace prepareSkyFace(Tile& face);
    // Lists a visible tile of zone zoneId, after what is seen through it;
    // prepared: already clipped and mapped for drawing.
    void keepVisible(Tile& tile, int32_t zoneId, Frustum* frustum, int depth, bool prepared);
    void followPortal(Tile& portal, Frustum* frustum, int depth);
    // The tile's surface made or rebuilt as needed (its pixels filled later);
    // its texture, or null.
    Texture* updateSurface(Tile& tile);
    void prepareVisibleTiles();

    // The sky pass's list, kept so that a frame allocates nothing for it.
    std::vector<Tile*> skyTiles;
    // The sky faces as prepared in the frame skyFacesFor, if this is it.
    std::vector<SkyFace> skyFaces;
    uint64_t skyFacesFor = 0;
    // Per visible tile: whether the traversal has clipped and mapped it.
    std::vector<uint8_t> mappedWhenSeen;
    // Each visible tile still to clip once, with the texture its surface was
    // made from (drawn: not an opening).
    struct TilePrep {
        Tile* tile;
        const Texture* texture;
        bool drawn;
    };
    std::vector<TilePrep> tilePreps;
    uint64_t frameCount = 0;
    // Below this many tiles to clip, handing them out as items costs more
    // than clipping them one after another.
    static constexpr size_t tilesClippedAsItems = 4;
    // A frustum as a viewport makes it, untouched, and one per portal depth
    // made from it for each portal followed: only one portal per depth is
    // followed at a time.
    std::unique_ptr<Frustum> freshFrustum;
    std::vector<Frustum> portalFrusta;
    // A zone of at least this many tiles has them moved into view as items
    // (fewer cost more to hand out); which were seen, per portal depth.
    static constexpr size_t tilesSeenAsItems = 32;
    std::vector<std::vector<uint8_t>> seenAtDepth = std::vector<std::vector<uint8_t>>(MaxPortalDepth);
    int zoneVisits = 0;
    size_t tileEntries = 0;
    bool traversalCutReported = false;
};
