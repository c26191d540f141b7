#include "render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "effects/Partikel.h"
#include "lighting/SurfaceCache.h"
#include "platform/WorkerPool.h"
#include "render/SpriteMapper.h"
#include "render/Text.h"
#include "render/TextMapper.h"
#include "render/TextureMapper.h"
#include "visibility/Frustum.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

namespace {

Renderer* singleInstance = nullptr;

// Every byte 0x50: the far value 13979697152.0 in each float.
constexpr int farByte = clearedDepthByte;

}  // namespace

Renderer* Renderer::instance()
{
    if (!singleInstance) {
        singleInstance = new Renderer();
    }
    return singleInstance;
}

Renderer::Renderer()
    : textureMapper(TextureMapper::instance()),
      textMapper(TextMapper::instance()),
      surfaceCache(SurfaceCache::instance()),
      spriteMapper(SpriteMapper::instance())
{
}

// The mappers clear their own instance pointers. The surface cache belongs to
// the engine, which has destroyed it by now.
Renderer::~Renderer()
{
    workers.clear();
    delete textureMapper;
    delete frustum;
    delete spriteMapper;
    delete textMapper;
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

// The depth buffers and the mask are allocated first, so a failure (or a
// size without pixels) leaves the renderer as it was. The colour buffer is
// filled with white once; frames never clear it.
bool Renderer::setViewport(int32_t viewWidth, int32_t viewHeight, uint8_t* pixels, int32_t rowPitch)
{
    if (viewWidth <= 0 || viewHeight <= 0 || rowPitch < 3 * int64_t(viewWidth)) {
        return false;
    }
    const size_t count = size_t(viewWidth) * size_t(viewHeight);
    std::vector<float> depth;
    std::vector<float> otherDepth;
    std::vector<uint8_t> mask;
    try {
        depth.resize(count);
        otherDepth.resize(count);
        mask.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;  // more floats than a vector can hold
    }
    // What was queued goes into the old buffers.
    flush();
    width = viewWidth;
    height = viewHeight;
    frameBuffer = pixels;
    pitch = rowPitch;
    depthBuffer.swap(depth);
    backdropDepth.swap(otherDepth);
    coverageMask.swap(mask);
    queue.reset(height);
    queue.forgetLastPass();
    staleColumns.assign(size_t(queue.blockCount()), Stretch{});
    delete frustum;
    frustum = new Frustum(width, height);
    // The bytes after a row's pixels are none of the picture's.
    for (int32_t row = 0; frameBuffer && row < height; ++row) {
        std::memset(frameBuffer + size_t(row) * size_t(pitch), 255, size_t(width) * 3);
    }
    return true;
}

// The first clear after a backdrop starts the marks of what covers it.
void Renderer::clearDepth()
{
    uint8_t clears = BlockQueue::Depth;
    if (advanceBackdrop(BackdropEvent::DepthCleared) == BackdropState::Waiting) {
        clears |= BlockQueue::CoverageMask;
    }
    queue.addClear(clears);
}

// Scan lines count from the bottom of the picture, buffer rows from its top.
void Renderer::clearRows(int32_t first, int32_t end, uint8_t clears, Stretch columns)
{
    // Whole rows lie one after another: one run clears them all.
    const bool wholeRows = columns.first == 0 && columns.end == width;
    const size_t runs = wholeRows ? 1 : size_t(end - first);
    const size_t count = (wholeRows ? size_t(end - first) : 1) * size_t(columns.end - columns.first);
    for (size_t run = 0; run < runs; ++run) {
        const size_t start = (size_t(height - end) + run) * size_t(width) + size_t(columns.first);
        if (clears & BlockQueue::Depth) {
            std::memset(depthBuffer.data() + start, farByte, count * sizeof(float));
        }
        if (clears & BlockQueue::CoverageMask) {
            std::memset(coverageMask.data() + start, 0, count);
        }
    }
}

void Renderer::setWorkers(WorkerPool* threads)
{
    flush();
    pool = nullptr;
    workers.clear();
    if (!threads || threads->size() <= 1) {
        return;
    }
    pool = threads;
    for (int32_t part = 0; part < pool->size(); ++part) {
        workers.push_back(TextureMapper::createWorker());
        workers.back()->reference = textureMapper->reference;
    }
}

void Renderer::runItems(size_t count, const std::function<void(size_t)>& work)
{
    runParts(count, [&](int32_t, size_t i) { work(i); });
}

void Renderer::setReference(bool on)
{
    textureMapper->reference = on;
    for (auto& mapper : workers) {
        mapper->reference = on;
    }
}

// Each tile's fan in list order, then one ageing pass of the surface cache,
// also for an empty list.
void Renderer::drawTiles(const std::vector<Tile*>& tiles)
{
    // Without a clear since, nothing covers the backdrop: it is drawn first.
    if (backdropState == BackdropState::Waiting) {
        drawWaitingBackdrop();
    }
    const bool covered = backdropState == BackdropState::Covered || backdropState == BackdropState::Planned;
    const Coverage coverage = covered ? Coverage::Marks : Coverage::Ignored;
    // Before the first viewport there is nothing to draw into.
    if (frustum && frameBuffer) {
        queueFans(tiles, coverage);
        if (backdropState == BackdropState::Covered) {
            queueBackdropForPlanning();
        }
        planQueuedTriangles();
    }
    surfaceCache->endFrame();
}

void Renderer::drawBackdrop(const std::vector<Tile*>& tiles)
{
    drawWaitingBackdrop();
    if (textureMapper->reference || !frustum || !frameBuffer) {
        clearDepth();
        drawTiles(tiles);
        return;
    }
    putBackdropAside(tiles);
    surfaceCache->endFrame();
    advanceBackdrop(BackdropEvent::PutAside);
}

Renderer::BackdropState Renderer::advanceBackdrop(BackdropEvent event)
{
    const BackdropState before = backdropState;
    switch (event) {
    case BackdropEvent::PutAside:
        backdropState = BackdropState::Waiting;
        break;
    case BackdropEvent::DepthCleared:
        backdropState = before == BackdropState::Waiting ? BackdropState::Covered : before;
        break;
    case BackdropEvent::CoveringTilesQueued:
        backdropState = before == BackdropState::Covered ? BackdropState::Planned : before;
        break;
    case BackdropEvent::Drawn:
        backdropState = BackdropState::None;
        break;
    }
    return before;
}

void Renderer::drawWaitingBackdrop()
{
    const BackdropState state = advanceBackdrop(BackdropEvent::Drawn);
    if (state == BackdropState::None) {
        return;
    }
    const Coverage coverage = state == BackdropState::Waiting ? Coverage::Ignored : Coverage::Under;
    // Under the marks the backdrop's own depth buffer needs no clear.
    const uint8_t clears = coverage == Coverage::Under ? 0 : BlockQueue::Depth;
    if (state == BackdropState::Planned) {
        queue.addTriangles(backdropFirst, backdropFirst + uint32_t(backdrop.size()));
    } else {
        if (clears != 0) {
            queue.addClear(clears);
        }
        for (const BackdropTriangle& put : backdrop) {
            queue.addTriangle(put.triangle, put.surface, coverage);
        }
    }
    backdrop.clear();
}

// Once covered, a backdrop is drawn under the marks at the next flush, with
// nothing queued in between to change that; so its triangles are planned
// with the tiles that cover it, and queued where they belong then.
void Renderer::queueBackdropForPlanning()
{
    backdropFirst = queue.triangleCount();
    for (const BackdropTriangle& put : backdrop) {
        queue.addTriangleForLater(put.triangle, put.surface, Coverage::Under);
    }
    advanceBackdrop(BackdropEvent::CoveringTilesQueued);
}

FrameView Renderer::viewFor(Coverage coverage)
{
    float* depth = coverage == Coverage::Under ? backdropDepth.data() : depthBuffer.data();
    const float focal = frustum ? float(frustum->focal) : 0.0f;
    return {frameBuffer, depth, width, height, pitch, focal};
}

// The fans are built and the surfaces found (which marks them used) here, on
// the thread that owns the tiles and the cache, as the single walk does in
// between its triangles, where drawing changes neither.
void Renderer::putBackdropAside(const std::vector<Tile*>& tiles)
{
    for (Tile* tile : tiles) {
        tile->buildTriangles();
    }
    // A tile listed twice rebuilds the same fan; the triangles are taken
    // once every fan is final. A fan's triangles share the tile's surface,
    // which one lookup marks used.
    for (Tile* tile : tiles) {
        const int32_t count = std::min(tile->triangleCount, int32_t(tile->triangles.size()));
        const Surface* surface = count > 0 ? surfaceCache->find(tile->surfaceId) : nullptr;
        for (int32_t i = 0; i < count; ++i) {
            backdrop.push_back({tile->triangles[size_t(i)], surface});
        }
    }
}

// The fans' triangles are made where they are planned, on any thread, from
// the tiles and the textures found here: each tile's texture is the
// material's current frame, which only this thread may ask for, and the
// surface lookup marks the surface used. A tile listed twice is queued twice.
void Renderer::queueFans(const std::vector<Tile*>& tiles, Coverage coverage)
{
    for (const Tile* tile : tiles) {
        const int32_t count = tile->fanSize();
        if (count == 0) {
            continue;
        }
        Texture* texture = MaterialManager::instance()->textureFor(tile->material);
        const Surface* surface = surfaceCache->find(tile->surfaceId);
        for (int32_t i = 0; i < count; ++i) {
            queue.addFanTriangle(*tile, i, texture, surface, coverage);
        }
    }
}

// What was queued, over the threads: what is still waiting of the surface
// fills and of the triangles' set-up and edge walks, then the picture block
// by block (a repeating pass: its stale blocks). Then the pass is the last
// one, and nothing is stale.
void Renderer::flush()
{
    drawWaitingBackdrop();
    if (!queue.empty()) {
        if (!pool && !planAlone) {
            drawQueuedInOrder();
            planAlone = passRepeats();
        } else {
            if (queue.hasUnplanned() || surfaceCache->hasPending()) {
                planQueuedTriangles();
            }
            const bool repeats = passRepeats();
            if (repeats) {
                markRepainted();
            }
            drawQueuedBlocks(repeats);
            planAlone = repeats;
            repeatedPasses += repeats ? 1 : 0;
        }
        surfacesAtLastPass = surfaceCache->pixelChanges();
        std::fill(staleColumns.begin(), staleColumns.end(), Stretch{});
    }
    queue.reset(height);
}

// The plain loop draws every pass whole: it is what the fast paths are
// compared with.
bool Renderer::passRepeats() const
{
    return !textureMapper->reference && queue.repeatsLastPass();
}

// A triangle over a surface given new pixels since the last pass draws anew
// wherever it lies.
void Renderer::markRepainted()
{
    for (uint32_t t = 0; t < queue.triangleCount(); ++t) {
        const Surface* surface = queue.surfaceOf(t);
        const BlockQueue::Planned& planned = queue.plan(t);
        if (!planned.drawn || !surface || surface->paintNumber <= surfacesAtLastPass) {
            continue;
        }
        for (int32_t h = 0; h < planned.halfCount; ++h) {
            for (int32_t block = planned.halves[h].firstBlock; block <= planned.halves[h].lastBlock; ++block) {
                staleColumns[size_t(block)] = {0, width};
            }
        }
    }
}

// Frame rows count from the top, blocks from the bottom scan line.
void Renderer::markStale(FrameArea area)
{
    if (area.empty()) {
        return;
    }
    const int32_t last = BlockQueue::blockOf(height - 1 - area.rows.first);
    for (int32_t block = BlockQueue::blockOf(height - area.rows.end); block <= last; ++block) {
        staleColumns[size_t(block)] = staleColumns[size_t(block)].joined(area.columns);
    }
}

void Renderer::runParts(size_t count, const std::function<void(int32_t part, size_t index)>& work)
{
    if (pool) {
        pool->runOver(count, work);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        work(0, i);
    }
}

TextureMapper& Renderer::mapperOf(int32_t part) { return pool ? *workers[size_t(part)] : *textureMapper; }

// One part draws the picture as one block: each step at once, in the order
// queued, which is the order every block replays. Nothing needs planning,
// and the steps drawn are not drawn again, so later ones are drawn by the
// next call.
void Renderer::drawQueuedInOrder()
{
    fillPendingSurfaces();
    queue.replayInOrder([&](uint8_t clears) { clearRows(0, height, clears, {0, width}); },
                        [&](uint32_t triangle) {
                            const Coverage coverage = queue.coverageOf(triangle);
                            textureMapper->setCoverage(coverage, coverageMask.data());
                            queue.drawTriangle(triangle, *textureMapper, viewFor(coverage));
                        });
    textureMapper->setCoverage(Coverage::Ignored, nullptr);
}

// Each thread first draws a run of neighbouring half blocks of its own (they
// show much the same surfaces, which then stay in its cache), then helps the
// others with theirs. Every half block is drawn once, by whichever thread
// takes it; that changes no pixel.
void Renderer::drawQueuedBlocks(bool onlyStale)
{
    if (!onlyStale) {
        runParts(size_t(queue.blockCount()) * 2,
                 [&](int32_t part, size_t half) { drawBlock(mapperOf(part), int32_t(half), {0, width}); });
        return;
    }
    staleHalves.clear();
    for (int32_t block = 0; block < queue.blockCount(); ++block) {
        if (!staleColumns[size_t(block)].empty()) {
            staleHalves.push_back(2 * block);
            staleHalves.push_back(2 * block + 1);
        }
    }
    runParts(staleHalves.size(), [&](int32_t part, size_t i) {
        drawBlock(mapperOf(part), staleHalves[i], staleColumns[size_t(staleHalves[i] / 2)]);
    });
}

// Planning reads the surfaces' sizes, never their pixels, so the surfaces
// waiting for their pixels are filled in the same job, after the triangles:
// a job of their own would cost the threads one more meeting.
void Renderer::planQueuedTriangles()
{
    if (!pool && !planAlone) {
        drawQueuedInOrder();
        return;
    }
    const uint32_t first = queue.preparePlans(pool ? pool->size() : 1);
    const size_t triangles = queue.triangleCount() - first;
    runParts(triangles + surfaceCache->pendingCount(), [&](int32_t part, size_t i) {
        if (i >= triangles) {
            surfaceCache->fillPending(i - triangles);
            return;
        }
        const uint32_t triangle = first + uint32_t(i);
        const Coverage coverage = queue.coverageOf(triangle);
        TextureMapper& mapper = mapperOf(part);
        mapper.setCoverage(coverage, coverageMask.data());
        queue.planTriangle(triangle, part, mapper, viewFor(coverage));
    });
    surfaceCache->endPending();
}

// Threads take half blocks (the pieces stay a block high): the last one a
// thread draws, while the others have run out, is then half as long.
void Renderer::drawBlock(TextureMapper& mapper, int32_t half, Stretch columns)
{
    const int32_t block = half / 2;
    const int32_t first = block * BlockQueue::blockRows + (half % 2) * (BlockQueue::blockRows / 2);
    const int32_t end = std::min(first + BlockQueue::blockRows / 2, height);
    if (first >= end) {
        return;
    }
    queue.replayBlock(
        block, [&](uint8_t clears) { clearRows(first, end, clears, columns); },
        [&](const BlockQueue::Piece& piece, const EdgeSteps& steps,
            const SpanSetup& setup) {
            mapper.drawPiece(piece.first, piece.end, piece.edges, steps, setup, first, end, columns);
        });
}

// Surfaces whose pixels were left for later (with threads they are filled
// as the triangles are set up).
void Renderer::fillPendingSurfaces()
{
    if (!surfaceCache->hasPending()) {
        return;
    }
    surfaceCache->fillPending();
}

void Renderer::drawParticles(const std::vector<Partikel*>& particles)
{
    flush();
    if (!frustum) {
        return;
    }
    for (Partikel* particle : particles) {
        markStale(spriteMapper->drawParticle(frameBuffer, depthBuffer.data(), *particle, width, height, pitch));
    }
}

// A Text whose string was never set is not drawn.
void Renderer::drawTexts(const std::vector<Text*>& texts)
{
    flush();
    for (const Text* text : texts) {
        if (text->string()) {
            markStale(textMapper->drawText(frameBuffer, width, height, pitch, text->string(), text->x, text->y));
        }
    }
}
