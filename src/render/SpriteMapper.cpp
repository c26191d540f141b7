#include "render/SpriteMapper.h"

#include <algorithm>

#include "effects/Partikel.h"
#include "effects/Sprite.h"

namespace {

SpriteMapper* singleInstance = nullptr;

// 1/255 as the blend writes it.
constexpr float inverse255 = 0.003921569f;

// A rectangle corner beyond 2^24 pixels is not drawn: it keeps the
// truncations defined and bounds the rows and columns stepped over off
// screen, and no particle in front of the near plane honestly reaches it.
constexpr float rectangleLimit = 16777216.0f;

bool withinLimit(float v) { return v > -rectangleLimit && v < rectangleLimit; }

// A sprite is drawn only when every texel its size promises was read.
bool drawable(const Sprite& sprite)
{
    return sprite.complete && sprite.hasPixels() && Image::bytesPerPixel(sprite.format) == 4;
}

// One channel: texel over the old byte, both scaled to 0..1, in float. With
// alpha in 0..1 the result stays within 0..255.
uint8_t blend(uint8_t old, uint8_t texel, float alpha)
{
    const float mixed = (float(texel) * inverse255) * alpha + (float(old) * inverse255) * (1.0f - alpha);
    return uint8_t(int32_t(mixed * 255.0f));
}

}  // namespace

SpriteMapper* SpriteMapper::instance()
{
    if (!singleInstance) {
        singleInstance = new SpriteMapper();
    }
    return singleInstance;
}

SpriteMapper::~SpriteMapper()
{
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

// The particle's current frame scaled to its projected rectangle, blended
// where nothing nearer is in the depth buffer (which is only read). Drawing
// advances the particle's animation. The vertical scale follows the
// horizontal one; texel positions do not depend on the viewport border.
FrameArea SpriteMapper::drawParticle(uint8_t* frame, const float* depth, Partikel& particle, int32_t width,
                                int32_t height, int32_t pitch)
{
    frameBuffer = frame;
    depthBuffer = depth;
    const float z = particle.viewPosition.z;
    // Behind the eye, or waiting or dead: nothing to show.
    if (z < 0.0f || !particle.isAlive()) {
        return {};
    }
    particle.nextFrame();
    const Sprite* image = particle.currentFrame;
    if (!image || !drawable(*image) || !frameBuffer || !depthBuffer || pitch < 3 * int64_t(width)) {
        return {};
    }
    float opacity = 1.0f;
    if (particle.fadeOut) {
        // Drawn just after its lifetime ran out, the progress passes 1.
        opacity = std::clamp(float(1.0 - particle.fadeProgress()), 0.0f, 1.0f);
    }

    const float left = particle.corners[0].x + float(width / 2);
    const float right = particle.corners[1].x + float(width / 2);
    const float top = particle.corners[0].y + float(height / 2);
    const float bottom = particle.corners[3].y + float(height / 2);
    if (!withinLimit(left) || !withinLimit(right) || !withinLimit(top) || !withinLimit(bottom)) {
        return {};
    }
    const int32_t x0 = int32_t(left);
    const int32_t x1 = int32_t(right);
    const int32_t ry0 = height - int32_t(top);
    const int32_t ry1 = height - int32_t(bottom);
    // No column of the rectangle, or none inside the viewport.
    if (x1 <= x0 || x1 <= 0 || x0 >= width || ry0 >= ry1) {
        return {};
    }
    const float step = float(image->width) / float(x1 - x0);
    const float uLimit = float(std::min(image->width, int32_t(1) << 24));
    const float vLimit = float(std::min(image->height, int32_t(1) << 24));

    // Every row walks the same columns from u = 0: the u of the first column
    // inside the viewport is summed once, step by step, as the row would.
    float uFirst = 0.0f;
    int32_t firstColumn = x0;
    for (; firstColumn < 0; ++firstColumn) {
        uFirst += step;
    }
    const int32_t endColumn = std::min(x1, width);
    const size_t rowBytes = size_t(image->width) * 4;
    float v = 0.0f;
    for (int32_t r = ry0; r < ry1; ++r, v += step) {
        // v only grows: once past the image, so is every later row.
        if (!(v < vLimit) || r >= height) {
            break;
        }
        if (r < 0) {
            continue;
        }
        const uint8_t* texelRow = image->pixels.data() + size_t(int32_t(v)) * rowBytes;
        const size_t rowStart = size_t(r) * size_t(width);
        uint8_t* frameRow = frameBuffer + size_t(r) * size_t(pitch);
        float u = uFirst;
        for (int32_t c = firstColumn; c < endColumn; ++c, u += step) {
            if (!(u < uLimit)) {
                break;
            }
            if (z > depthBuffer[rowStart + size_t(c)]) {
                continue;
            }
            const uint8_t* texel = texelRow + size_t(int32_t(u)) * 4;
            if (texel[0] == 0) {
                continue;
            }
            const float alpha = float(texel[0]) * inverse255 * opacity;
            uint8_t* pixel = frameRow + 3 * size_t(c);
            pixel[2] = blend(pixel[2], texel[1], alpha);
            pixel[1] = blend(pixel[1], texel[2], alpha);
            pixel[0] = blend(pixel[0], texel[3], alpha);
        }
    }
    return {Stretch::within(ry0, ry1, height), Stretch::within(x0, x1, width)};
}
