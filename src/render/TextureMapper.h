#pragma once

#include <cstdint>

#include "geometry/Vec.h"

class Image;
class Texture;
class Triangle;

// Draws one triangle of a tile perspective-correct from its lit surface,
// through the depth buffer. All state of the triangle in progress lives here.
class TextureMapper {
public:
    static TextureMapper* instance();
    virtual ~TextureMapper();

    void drawTriangle(int32_t height, float focal, const Triangle& triangle, uint8_t* frameBuffer,
                      float* depthBuffer, int32_t width);

private:
    TextureMapper() = default;
};
