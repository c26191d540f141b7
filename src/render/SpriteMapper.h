#pragma once

#include <cstdint>

#include "render/FrameArea.h"

class Partikel;

// Draws a particle's sprite alpha-blended behind the depth test (no depth write).
class SpriteMapper {
public:
    static SpriteMapper* instance();
    virtual ~SpriteMapper();

    // The frame's rows are `pitch` bytes apart, the depth buffer's `width`
    // floats. Returns where it may have written.
    FrameArea drawParticle(uint8_t* frameBuffer, const float* depthBuffer, Partikel& particle, int32_t width,
                      int32_t height, int32_t pitch);

    uint8_t* frameBuffer = nullptr;
    const float* depthBuffer = nullptr;

private:
    SpriteMapper() = default;
};
