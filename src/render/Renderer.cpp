#include "render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "effects/Partikel.h"
#include "lighting/SurfaceCache.h"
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
    delete textureMapper;
    delete frustum;
    delete spriteMapper;
    delete textMapper;
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

// The depth buffer is allocated first, so a failure leaves the renderer as it
// was. The colour buffer is filled with white once; frames never clear it.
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
    std::memset(depthBuffer.data(), farByte, depthBuffer.size() * sizeof(float));
}

// Each tile's fan in list order, then one ageing pass of the surface cache,
// also for an empty list.
void Renderer::drawTiles(const std::vector<Tile*>& tiles)
{
    // Before the first viewport there is nothing to draw into.
    if (frustum) {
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
