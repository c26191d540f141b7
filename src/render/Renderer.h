#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/BlockQueue.h"
#include "render/FrameArea.h"

class Frustum;
class Partikel;
class SpriteMapper;
class SurfaceCache;
class Text;
class TextMapper;
class TextureMapper;
class Tile;
class WorkerPool;

// The one way pixels reach the frame buffer: depth buffer, and the tile,
// sprite and text rasterisers.
class Renderer {
public:
    static Renderer* instance();
    virtual ~Renderer();

    // The frame buffer's rows are `pitch` bytes apart (3 * width or more).
    // False (and nothing set up) when the depth buffer cannot be allocated,
    // the size has no pixels or the rows are too short for them.
    bool setViewport(int32_t width, int32_t height, uint8_t* frameBuffer, int32_t pitch);
    // Depth clears and tile lists are queued, whatever the number of
    // threads; when drawTiles returns it is done with the tiles and the
    // surface cache (on one thread the queue is drawn then, on several, or
    // on one while passes repeat, the triangles are set up then and the
    // blocks drawn by flush, which drawParticles and drawTexts call first).
    void clearDepth();
    void drawTiles(const std::vector<Tile*>& tiles);
    // The picture of clearDepth then drawTiles, for tiles that the next depth
    // clear and all drawn after it cover whatever their depth (the sky).
    // Fans, surface lookups (which mark surfaces used) and the cache's ageing
    // happen now. With the fast span loop the pixels come last: only where
    // nothing drawn since that clear has given a colour, through a depth
    // buffer of their own, so what is covered is never drawn. With no clear
    // in between they are drawn before whatever comes next.
    void drawBackdrop(const std::vector<Tile*>& tiles);
    // Draws what is queued. A pass over the world that repeats the last one
    // (same steps, same triangles bit for bit) is drawn only in the blocks
    // of scan lines that particles and text have drawn over since, or where
    // a surface has new pixels: everywhere else the buffers hold what it
    // would write.
    void flush();
    void drawParticles(const std::vector<Partikel*>& particles);
    void drawTexts(const std::vector<Text*>& texts);

    // The threads that draw tiles, lent by the engine: with more than one,
    // they share the picture out in blocks of scan lines; without (null or a
    // pool of one), the calling thread draws the queue as one block, each
    // step at once in the order queued, unless the last pass over the world
    // repeated the one before (see flush). The picture is the same either
    // way. The pool must outlive its use here (set null before it goes).
    void setWorkers(WorkerPool* pool);
    // work(i) for every i below count, once each, in any order and on any
    // of the threads; returns when all are done.
    void runItems(size_t count, const std::function<void(size_t index)>& work);
    // The texture mapper's plain span loop, for comparison.
    void setReference(bool on);

    Frustum* frustum = nullptr;
    TextureMapper* textureMapper;
    TextMapper* textMapper;
    SurfaceCache* surfaceCache;
    SpriteMapper* spriteMapper;
    int32_t height = 0;
    int32_t width = 0;
    uint8_t* frameBuffer = nullptr;
    int32_t pitch = 0;
    std::vector<float> depthBuffer;
    // Passes over the world that repeated the last one, drawn only where
    // drawn over since (see flush).
    uint64_t repeatedPasses = 0;

private:
    Renderer();
    // Every triangle of the tiles' fans with its surface, found now, copied
    // into the backdrop put aside.
    void putBackdropAside(const std::vector<Tile*>& tiles);
    void queueFans(const std::vector<Tile*>& tiles, Coverage coverage);
    // The backdrop put aside by drawBackdrop goes one way through these
    // states: Waiting (no depth clear since), Covered (a clear came: what is
    // drawn from then on marks the pixels it colours, and the backdrop is
    // drawn under the marks), Planned (covered, and its triangles are queued
    // to be planned with the tiles that cover it); None again once drawn or
    // queued to be drawn.
    enum class BackdropState { None, Waiting, Covered, Planned };
    enum class BackdropEvent { PutAside, DepthCleared, CoveringTilesQueued, Drawn };
    // The one place the state changes; returns the state before.
    BackdropState advanceBackdrop(BackdropEvent event);
    // Draws or queues a backdrop put aside, under what has covered it.
    void drawWaitingBackdrop();
    // Queues a covered backdrop's triangles to be planned with the tiles.
    void queueBackdropForPlanning();
    // The buffers triangles drawn with this coverage go into.
    FrameView viewFor(Coverage coverage);
    void planQueuedTriangles();
    void drawQueuedInOrder();
    // Every block, or only the stale columns of the stale ones.
    void drawQueuedBlocks(bool onlyStale);
    void drawBlock(TextureMapper& mapper, int32_t half, Stretch columns);
    // Whether the queued pass, planned or drawn, repeats the last one.
    bool passRepeats() const;
    // The area's columns of the blocks of its rows are stale.
    void markStale(FrameArea area);
    // The blocks of the triangles over surfaces repainted since the last
    // pass are stale.
    void markRepainted();
    // work(part, i) for every i below count, on the pool or on the caller
    // (part 0), with the mapper of that part.
    void runParts(size_t count, const std::function<void(int32_t part, size_t index)>& work);
    TextureMapper& mapperOf(int32_t part);
    // The columns of scan lines first .. end - 1 of the buffers a clear step names.
    void clearRows(int32_t first, int32_t end, uint8_t clears, Stretch columns);
    void fillPendingSurfaces();

    WorkerPool* pool = nullptr;
    // One mapper per thread of the pool.
    std::vector<std::unique_ptr<TextureMapper>> workers;
    BlockQueue queue;

    // Marks the pixels given a colour over a waiting backdrop, then where the
    // backdrop has a depth of its own (see Coverage).
    std::vector<uint8_t> coverageMask;
    std::vector<float> backdropDepth;
    struct BackdropTriangle {
        Triangle triangle;
        const Surface* surface;
    };
    std::vector<BackdropTriangle> backdrop;
    BackdropState backdropState = BackdropState::None;
    // Planned: the backdrop's triangles are in the queue from here on.
    uint32_t backdropFirst = 0;

    // Standing still, a pass over the world repeats the last one: it would
    // write only what the buffers hold already, except in the blocks that
    // particles and text have drawn over since, and where its triangles'
    // surfaces have new pixels. Those blocks alone, the stale ones, are
    // drawn again, in the columns drawn over. Per block: its stale columns.
    std::vector<Stretch> staleColumns;
    // The half blocks of the stale blocks, kept from pass to pass.
    std::vector<int32_t> staleHalves;
    // The surfaces' pixelChanges() when the last pass was drawn.
    uint64_t surfacesAtLastPass = 0;
    // On one thread the queue is planned, not drawn in order, while passes
    // repeat: only a planned pass can be drawn in part.
    bool planAlone = false;
};
