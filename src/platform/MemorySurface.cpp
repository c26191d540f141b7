#include "platform/MemorySurface.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// Four little-endian bytes as one word (a single load where the machine
// is little-endian).
uint32_t word(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// count pixels of blue, green, red bytes as 0x00RRGGBB: four pixels at a
// time from three words, which is what a present of every frame spends its
// time on, then the rest one by one.
void convertRow(const uint8_t* source, uint32_t* target, int32_t count)
{
    int32_t column = 0;
    for (; column + 4 <= count; column += 4, source += 12, target += 4) {
        const uint32_t first = word(source);
        const uint32_t second = word(source + 4);
        const uint32_t third = word(source + 8);
        target[0] = first & 0xFFFFFF;
        target[1] = (first >> 24 | second << 8) & 0xFFFFFF;
        target[2] = (second >> 16 | third << 16) & 0xFFFFFF;
        target[3] = third >> 8;
    }
    for (; column < count; ++column, source += 3) {
        *target++ = uint32_t(source[2]) << 16 | uint32_t(source[1]) << 8 | source[0];
    }
}

}  // namespace

MemorySurface::MemorySurface(int32_t width, int32_t height, uint32_t background)
    : surfaceWidth(0), surfaceHeight(0), background(background)
{
    resize(width, height);
}

MemorySurface MemorySurface::over(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes)
{
    MemorySurface surface(0, 0);
    surface.borrowed = pixels;
    surface.surfaceWidth = width;
    surface.surfaceHeight = height;
    surface.rowPixels = pitchBytes / 4;
    return surface;
}

bool MemorySurface::resize(int32_t newWidth, int32_t newHeight)
{
    if (borrowed != nullptr) {
        return false;
    }
    // A minimised window reports a zero or odd size; keep it drawable.
    const int32_t width = std::max(newWidth, 0);
    const int32_t height = std::max(newHeight, 0);
    try {
        std::vector<uint32_t>(size_t(width) * size_t(height), background).swap(rows);
    } catch (const std::bad_alloc&) {
        return false;   // the old pixels are still there, and so is their size
    } catch (const std::length_error&) {
        return false;   // more pixels than a vector can count
    }
    surfaceWidth = width;
    surfaceHeight = height;
    rowPixels = width;
    return true;
}

void MemorySurface::erase()
{
    fill(background);
}

void MemorySurface::fill(uint32_t colour)
{
    for (int32_t y = 0; y < surfaceHeight; ++y) {
        std::fill_n(rowAt(y), surfaceWidth, colour);
    }
}

// Each target pixel takes the source pixel its centre falls on; the column
// of each target column is worked out once per call.
void MemorySurface::drawScaled(const MemorySurface& source, const Rect& target)
{
    if (target.width <= 0 || target.height <= 0 || source.surfaceWidth <= 0 || source.surfaceHeight <= 0) {
        return;
    }
    const int32_t firstColumn = std::max(0, -target.x);
    const int32_t endColumn = std::min(target.width, surfaceWidth - target.x);
    const int32_t firstRow = std::max(0, -target.y);
    const int32_t endRow = std::min(target.height, surfaceHeight - target.y);
    std::vector<int32_t> sourceColumns;
    for (int32_t column = firstColumn; column < endColumn; ++column) {
        sourceColumns.push_back(int32_t((int64_t(column) * 2 + 1) * source.surfaceWidth / (int64_t(target.width) * 2)));
    }
    for (int32_t row = firstRow; row < endRow; ++row) {
        const int64_t sourceRow = (int64_t(row) * 2 + 1) * source.surfaceHeight / (int64_t(target.height) * 2);
        const uint32_t* from = source.rowAt(int32_t(sourceRow));
        uint32_t* to = rowAt(target.y + row) + (target.x + firstColumn);
        for (const int32_t column : sourceColumns) {
            *to++ = from[column];
        }
    }
}

// Copies a 24-bit bitmap of blue, green, red rows (each padded to four
// bytes) with its top-left corner at (x, y). A negative header height means
// the rows are stored top first, a positive one bottom first. Whatever falls
// outside the surface is cut off.
void MemorySurface::drawBitmap(int x, int y, const BitmapInfoHeader& header, const uint8_t* pixels)
{
    if (header.bitCount != 24 || header.width <= 0 || header.height == 0) {
        return;   // only the frame buffer's own format is ever presented
    }
    const int32_t bitmapWidth = header.width;
    const int32_t bitmapHeight = std::abs(header.height);
    const bool topDown = header.height < 0;
    const size_t stride = size_t((bitmapWidth * 3 + 3) / 4 * 4);

    const int32_t firstColumn = std::max(0, -x);
    const int32_t endColumn = std::min(bitmapWidth, surfaceWidth - x);
    const int32_t firstRow = std::max(0, -y);
    const int32_t endRow = std::min(bitmapHeight, surfaceHeight - y);
    if (firstColumn >= endColumn) {
        return;
    }
    for (int32_t row = firstRow; row < endRow; ++row) {
        const int32_t storedRow = topDown ? row : bitmapHeight - 1 - row;
        const uint8_t* source = pixels + size_t(storedRow) * stride + size_t(firstColumn) * 3;
        convertRow(source, rowAt(y + row) + (x + firstColumn), endColumn - firstColumn);
    }
}

void MemorySurface::moveTo(int x, int y)
{
    penX = x;
    penY = y;
}

// A one-pixel black line from the pen to (x, y), the end point left out so
// that a closed outline sets each corner once; Bresenham's steps, clipped
// per pixel.
void MemorySurface::lineTo(int x, int y)
{
    const int32_t dx = std::abs(x - penX);
    const int32_t dy = -std::abs(y - penY);
    const int32_t stepX = penX < x ? 1 : -1;
    const int32_t stepY = penY < y ? 1 : -1;
    int32_t error = dx + dy;
    int32_t px = penX;
    int32_t py = penY;
    while (px != x || py != y) {
        plot(px, py, Black);
        const int32_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            px += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            py += stepY;
        }
    }
    penX = x;
    penY = y;
}

void MemorySurface::plot(int32_t x, int32_t y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) {
        return;
    }
    rowAt(y)[x] = colour;
}

}  // namespace platform
