#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Vec.h"
#include "lighting/SurfaceCache.h"
#include "world/Texture.h"
#include "world/Triangle.h"

namespace renderfixture {

constexpr float farDepth = 13979697152.0f;
constexpr uint8_t background = 7;

// Palette entry i is (i, 255 - i, i ^ 0x55): every index shows its own colour.
inline void setPalette(Texture& texture)
{
    for (int i = 0; i < 256; ++i) {
        texture.palette[size_t(3 * i)] = uint8_t(i);
        texture.palette[size_t(3 * i + 1)] = uint8_t(255 - i);
        texture.palette[size_t(3 * i + 2)] = uint8_t(i ^ 0x55);
    }
}

// A palettised texture whose texel (u, v) has palette index index(u, v).
template <class IndexOf>
Texture makeTexture(int32_t width, int32_t height, int32_t key, IndexOf index)
{
    Texture texture;
    texture.allocate(width, height, Image::Palettised);
    texture.setTransparentKey(key);
    texture.complete = true;
    setPalette(texture);
    for (int32_t v = 0; v < height; ++v) {
        for (int32_t u = 0; u < width; ++u) {
            texture.pixels[size_t(v * width + u)] = uint8_t(index(u, v));
        }
    }
    return texture;
}

inline Texture uniformTexture(int32_t width, int32_t height, int32_t index, int32_t key = -1)
{
    return makeTexture(width, height, key, [index](int32_t, int32_t) { return index; });
}

// The frame bytes (blue, green, red) of palette index i.
inline void expectedColour(int i, uint8_t out[3])
{
    out[0] = uint8_t(i ^ 0x55);
    out[1] = uint8_t(255 - i);
    out[2] = uint8_t(i);
}

// A frame and depth buffer with guard cells on both sides, so a write outside
// the viewport shows.
struct Canvas {
    static constexpr size_t guard = 4096;

    Canvas(int32_t w, int32_t h)
        : width(w), height(h), frameStore(size_t(3 * w * h) + 2 * guard, background),
          depthStore(size_t(w * h) + 2 * guard, farDepth)
    {
    }

    uint8_t* frame() { return frameStore.data() + guard; }
    float* depth() { return depthStore.data() + guard; }
    // Scan line y counts from the bottom of the picture.
    const uint8_t* pixelAtScanLine(int32_t column, int32_t y) const
    {
        return frameStore.data() + guard + 3 * size_t((height - 1 - y) * width + column);
    }
    float depthAtScanLine(int32_t column, int32_t y) const
    {
        return depthStore[guard + size_t((height - 1 - y) * width + column)];
    }
    bool depthWritten(int32_t column, int32_t y) const { return depthAtScanLine(column, y) != farDepth; }
    bool guardsIntact() const
    {
        for (size_t i = 0; i < guard; ++i) {
            if (frameStore[i] != background || frameStore[frameStore.size() - 1 - i] != background ||
                depthStore[i] != farDepth || depthStore[depthStore.size() - 1 - i] != farDepth) {
                return false;
            }
        }
        return true;
    }

    int32_t width;
    int32_t height;
    std::vector<uint8_t> frameStore;
    std::vector<float> depthStore;
};

// A camera-space corner that projects (focal 1) to the given position about
// the viewport's centre, at depth z.
inline Vec screenCorner(const Canvas& canvas, float sx, float sy, float z = 1.0f)
{
    return Vec((sx - float(canvas.width / 2)) * z, (sy - float(canvas.height / 2)) * z, z);
}

inline Triangle makeTriangle(Texture& texture, int32_t surfaceId, const Vec& p0, const Vec& p1, const Vec& p2)
{
    Triangle t;
    t.p0 = p0;
    t.p1 = p1;
    t.p2 = p2;
    t.texture = &texture;
    t.transparentKey = texture.transparentKey;
    t.surfaceId = surfaceId;
    return t;
}

inline void setTexCoords(Triangle& t, float u0, float v0, float u1, float v1, float u2, float v2)
{
    t.texU0 = u0;
    t.texV0 = v0;
    t.texU1 = u1;
    t.texV1 = v1;
    t.texU2 = u2;
    t.texV2 = v2;
}

// Font texel (dx, dy) of glyph cell k (glyph code k + 32) shows this palette
// index; 0, the font's key, where (dx + dy) % 5 == 0 and between the cells.
inline int fontTexel(int cell, int dx, int dy)
{
    return (dx + dy) % 5 == 0 ? 0 : 1 + (cell * 13 + dx + 9 * dy) % 254;
}

// A font sheet of the given size laid out in 9 x 13 cells, 16 to a row, cell
// rows 17 apart from row 7, texels as fontTexel gives them.
inline void loadFont(Texture& font, int32_t width, int32_t height)
{
    font.allocate(width, height, Image::Palettised);
    font.setTransparentKey(0);
    font.complete = true;
    setPalette(font);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int column = x / 9;
            const int row = (y - 7) / 17;
            const int dy = (y - 7) % 17;
            const bool inCell = column < 16 && y >= 7 && dy < 13;
            font.pixels[size_t(y * width + x)] = uint8_t(inCell ? fontTexel(row * 16 + column, x % 9, dy) : 0);
        }
    }
}

}  // namespace renderfixture
