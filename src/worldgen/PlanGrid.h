#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace io {

// A painted plan's pixels as cells, labelled by area: each 4-connected run of
// one colour other than white (or transparent, both solid rock) is one area,
// numbered in reading order of its first cell. What the sketch builds rooms
// from and what its review of the painting looks at.
struct PlanGrid {
    static constexpr int32_t NoArea = -1;

    int32_t width = 0, height = 0;
    std::vector<uint32_t> colour;  // per cell, 0xRRGGBB
    std::vector<int32_t> area;     // per cell, NoArea for rock
    std::vector<uint32_t> areaColour;

    // Throws std::runtime_error naming the file: not a readable PNG, larger
    // than `maxCells` on a side (refused from its header, before its pixels
    // are read), or without a room.
    static PlanGrid read(const std::string& path, int32_t maxCells);

    int32_t at(int32_t c, int32_t r) const
    {
        return c < 0 || r < 0 || c >= width || r >= height ? NoArea : area[size_t(r) * size_t(width) + size_t(c)];
    }

    void label();

    // "#rrggbb", as a legend writes it, and "(r, g, b)", as a paint program shows it.
    static std::string colourName(uint32_t colour);
    static std::string colourValues(uint32_t colour);
};

}  // namespace io
