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
#include "world/Tile.h"

namespace {

Renderer* singleInstance = nullptr;

// Every byte 0x50: the far value 13979697152.0 in each float.
constexpr int farByte = 0x50;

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
    pool.reset();
    bandMappers.clear();
    delete textureMapper;
    delete frustum;
    delete spriteMapper;
    delete textMapper;
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

// The depth buffer is allocated first, so a failure (or a size without
// pixels) leaves the renderer as it was. The colour buffer is filled with white once; frames never clear it.
bool Renderer::setViewport(int32_t viewWidth, int32_t viewHeight, uint8_t* pixels)
{
    if (viewWidth <= 0 || viewHeight <= 0) {
        return false;
    }
    const size_t count = size_t(viewWidth) * size_t(viewHeight);
    std::vector<float> depth;
    try {
        depth.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;  // more floats than a vector can hold
    }
    width = viewWidth;
    height = viewHeight;
    frameBuffer = pixels;
    depthBuffer.swap(depth);
    delete frustum;
    frustum = new Frustum(width, height);
    if (frameBuffer) {
        std::memset(frameBuffer, 255, count * 3);
    }
    return true;
}

void Renderer::clearDepth()
{
    if (pool && height > 0) {
        pool->run([&](int32_t band) { clearDepthOfBand(band, pool->size()); });
        return;
    }
    std::memset(depthBuffer.data(), farByte, depthBuffer.size() * sizeof(float));
}

// The scan lines a band mapper draws, so each thread clears the depth it is
// about to test against (and finds it in its own cache).
void Renderer::clearDepthOfBand(int32_t band, int32_t count)
{
    const int32_t blockRows = TextureMapper::bandBlockRows;
    const size_t rowBytes = size_t(width) * sizeof(float);
    for (int32_t top = band * blockRows; top < height; top += count * blockRows) {
        const int32_t rows = std::min(blockRows, height - top);
        std::memset(depthBuffer.data() + size_t(top) * size_t(width), farByte, size_t(rows) * rowBytes);
    }
}

void Renderer::setThreads(int32_t count)
{
    pool.reset();
    bandMappers.clear();
    if (count <= 1) {
        return;
    }
    pool = std::make_unique<WorkerPool>(count);
    for (int32_t band = 0; band < count; ++band) {
        bandMappers.push_back(TextureMapper::createBandMapper());
        bandMappers.back()->setBand(band, count);
        bandMappers.back()->reference = textureMapper->reference;
    }
}

int32_t Renderer::getThreads() const { return pool ? pool->size() : 1; }

void Renderer::setReference(bool on)
{
    textureMapper->reference = on;
    for (auto& mapper : bandMappers) {
        mapper->reference = on;
    }
}

// Each tile's fan in list order, then one ageing pass of the surface cache,
// also for an empty list.
void Renderer::drawTiles(const std::vector<Tile*>& tiles)
{
    fillPendingSurfaces();
    // Before the first viewport there is nothing to draw into.
    if (frustum && pool && frameBuffer) {
        drawTilesInBands(tiles, float(frustum->focal));
    } else if (frustum) {
        const float focal = float(frustum->focal);
        for (Tile* tile : tiles) {
            tile->buildTriangles();
            const int32_t count = std::min(tile->triangleCount, int32_t(tile->triangles.size()));
            for (int32_t i = 0; i < count; ++i) {
                textureMapper->drawTriangle(height, focal, tile->triangles[size_t(i)], frameBuffer,
                                            depthBuffer.data(), width);
            }
        }
    }
    surfaceCache->endFrame();
}

// The same triangles in the same order, drawn by every band into its own
// scan lines. What is not thread-safe happens first, here: the fans are
// built and every triangle's surface is found (which marks it used), exactly
// as the single walk would in between its triangles, where drawing changes
// neither the tiles nor the cache.
void Renderer::drawTilesInBands(const std::vector<Tile*>& tiles, float focal)
{
    for (Tile* tile : tiles) {
        tile->buildTriangles();
    }
    // A tile listed twice rebuilds the same fan; the pointers are taken once
    // every fan is final.
    bandWork.clear();
    for (Tile* tile : tiles) {
        const int32_t count = std::min(tile->triangleCount, int32_t(tile->triangles.size()));
        for (int32_t i = 0; i < count; ++i) {
            const Triangle& triangle = tile->triangles[size_t(i)];
            bandWork.push_back({&triangle, surfaceCache->find(triangle.surfaceId)});
        }
    }
    float* depth = depthBuffer.data();
    pool->run([&](int32_t band) {
        TextureMapper& mapper = *bandMappers[size_t(band)];
        for (const BandWork& work : bandWork) {
            mapper.drawTriangleFrom(work.surface, height, focal, *work.triangle, frameBuffer, depth, width);
        }
    });
}

// The surfaces whose pixels were left until now, shared out over the threads.
void Renderer::fillPendingSurfaces()
{
    if (!surfaceCache->hasPending()) {
        return;
    }
    if (pool) {
        pool->run([&](int32_t) { surfaceCache->fillPending(); });
    } else {
        surfaceCache->fillPending();
    }
    surfaceCache->endPending();
}

void Renderer::drawParticles(const std::vector<Partikel*>& particles)
{
    if (!frustum) {
        return;
    }
    for (Partikel* particle : particles) {
        spriteMapper->drawParticle(frameBuffer, depthBuffer.data(), *particle, width, height);
    }
}

// A Text whose string was never set is not drawn.
void Renderer::drawTexts(const std::vector<Text*>& texts)
{
    for (const Text* text : texts) {
        if (text->string()) {
            textMapper->drawText(frameBuffer, text->string(), text->x, text->y);
        }
    }
}
