/*
 * Reads a painted PNG into one colour per cell and then groups the cells into areas. read checks
 * the size from the header, decodes the pixels, fills the colours and calls label, which needs
 * width, height and colour to be set and areaColour to be empty. A plan in which label finds no
 * area is refused.
 */
#include "worldgen/PlanGrid.h"

#include <cstdio>
#include <stdexcept>

#include "picture/Png.h"
#include "worldgen/SketchLegend.h"

namespace io {

PlanGrid PlanGrid::read(const std::string& path, int32_t maxCells)
{
    const PngSize size = readPngSize(path);
    if (size.width > maxCells || size.height > maxCells) {
        throw std::runtime_error(path + ": " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                 " pixels; a plan is at most " + std::to_string(maxCells) + " x " +
                                 std::to_string(maxCells) + " cells (one pixel a cell)");
    }
    const PngPicture picture = readPng(path, PngRead::Rgba);
    PlanGrid grid;
    grid.width = picture.width;
    grid.height = picture.height;
    for (size_t p = 0; p + 3 < picture.pixels.size(); p += 4) {
        // Channels pack as 0xRRGGBB, so (255, 128, 0) becomes 0xff8000. An alpha of 128 still
        // counts as painted, 127 does not.
        const uint8_t* px = &picture.pixels[p];
        // Transparent pixels are rock, as unpainted paper is.
        grid.colour.push_back(px[3] < 128 ? SketchLegend::Rock : uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
    }
    grid.label();
    if (grid.areaColour.empty()) {
        throw std::runtime_error(path + ": no room: every pixel is white (or transparent), which is solid rock; "
                                        "paint rooms in any other colour");
    }
    return grid;
}

// Flood-fills from each unlabelled cell in reading order. The explicit stack keeps a large room
// from exhausting the call stack.
void PlanGrid::label()
{
    area.assign(colour.size(), NoArea);
    std::vector<size_t> stack;
    for (size_t start = 0; start < colour.size(); ++start) {
        if (colour[start] == SketchLegend::Rock || area[start] != NoArea) continue;
        const int32_t id = int32_t(areaColour.size());
        areaColour.push_back(colour[start]);
        area[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t cell = stack.back();
            stack.pop_back();
            const int32_t c = int32_t(cell % size_t(width)), r = int32_t(cell / size_t(width));
            const int32_t next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
            for (const auto& n : next) {
                // Without the column test, the right neighbour of a row's last cell would be the
                // first cell of the next row.
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const size_t k = size_t(n[1]) * size_t(width) + size_t(n[0]);
                if (area[k] == NoArea && colour[k] == colour[start]) {
                    // Marked when pushed, not when popped, so a cell enters the stack only once.
                    area[k] = id;
                    stack.push_back(k);
                }
            }
        }
    }
}

std::string PlanGrid::colourName(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour));
    return text;
}

std::string PlanGrid::colourValues(uint32_t colour)
{
    // The longest text, "(255, 255, 255)", has 15 characters and fills the buffer exactly with its
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "(%u, %u, %u)", unsigned(colour >> 16 & 0xff), unsigned(colour >> 8 & 0xff),
                  unsigned(colour & 0xff));
    return text;
}

}  // namespace io
