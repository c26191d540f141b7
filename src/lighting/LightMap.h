#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/OverwriteAllocator.h"

// One light value per texel of a tile's texture, row after row.
class LightMap {
public:
    // The bake writes every texel of a map right after allocating it, on the
    // one thread that hands the maps out.
    using Texels = std::vector<uint8_t, OverwriteAllocator<uint8_t>>;
    struct ForOverwrite {};

    // Every texel 0.
    LightMap(int32_t height, int32_t width);
    // Texels undefined until the caller has written every one.
    LightMap(int32_t height, int32_t width, ForOverwrite);
    virtual ~LightMap() = default;

    void set(int32_t x, int32_t y, uint8_t value) { data[size_t(y) * size_t(width) + size_t(x)] = value; }

    int32_t size;
    int32_t width;
    int32_t height;
    Texels data;
};
