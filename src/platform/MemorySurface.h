#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/PaintSurface.h"

namespace platform {

// A client area held in memory: one 32-bit pixel 0x00RRGGBB per position,
// rows top to bottom, no padding (the XRGB8888 layout a streaming texture
// takes as it is). The headless window keeps its picture here for tests to
// read; the SDL window keeps its picture here between paints.
//
// A surface made with over() draws on pixels it does not own, rows a pitch
// apart: a window's own pixels, painted in place instead of through a copy.
class MemorySurface final : public PaintSurface {
public:
    static constexpr uint32_t White = 0xFFFFFF;
    static constexpr uint32_t Black = 0x000000;

    MemorySurface(int32_t width, int32_t height, uint32_t background = White);
    // The caller's pixels, which must outlive the surface; pitchBytes is a
    // whole number of pixels, at least the width's.
    static MemorySurface over(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes);

    // Changes the size; every pixel, old or new, becomes the background
    // (the erase that follows a resize). False, with the size and pixels
    // kept, when the memory for the new size cannot be had, and always for
    // pixels the surface does not own.
    bool resize(int32_t newWidth, int32_t newHeight);
    void erase();
    void fill(uint32_t colour);
    // Copies source scaled nearest-neighbour onto the target rectangle
    // (clipped to this surface).
    void drawScaled(const MemorySurface& source, const Rect& target);

    void drawBitmap(int x, int y, const BitmapInfoHeader& header, const uint8_t* pixels) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;

    int32_t width() const { return surfaceWidth; }
    int32_t height() const { return surfaceHeight; }
    uint32_t pixel(int32_t x, int32_t y) const { return rowAt(y)[x]; }
    const uint32_t* data() const { return borrowed != nullptr ? borrowed : rows.data(); }
    uint32_t* data() { return borrowed != nullptr ? borrowed : rows.data(); }
    int32_t pitch() const { return rowPixels * 4; }

private:
    uint32_t* rowAt(int32_t y) { return data() + size_t(y) * size_t(rowPixels); }
    const uint32_t* rowAt(int32_t y) const { return data() + size_t(y) * size_t(rowPixels); }
    void plot(int32_t x, int32_t y, uint32_t colour);

    int32_t surfaceWidth;
    int32_t surfaceHeight;
    int32_t rowPixels = 0;   // from one row's start to the next
    uint32_t background;
    std::vector<uint32_t> rows;
    uint32_t* borrowed = nullptr;   // pixels drawn on in place, or null for rows
    int32_t penX = 0;
    int32_t penY = 0;
};

}  // namespace platform
