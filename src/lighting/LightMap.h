#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One light value per texel of a tile's texture, row after row.
class LightMap {
public:
    LightMap(int32_t height, int32_t width);
    virtual ~LightMap() = default;

    void set(int32_t x, int32_t y, uint8_t value) { data[size_t(y) * size_t(width) + size_t(x)] = value; }

    int32_t size;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> data;
};
