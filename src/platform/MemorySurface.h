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
class MemorySurface final : public PaintSurface {
public:
    static constexpr uint32_t White = 0xFFFFFF;
    static constexpr uint32_t Black = 0x000000;

    MemorySurface(int32_t width, int32_t height, uint32_t background = White);

    // Changes the size; every pixel, old or new, becomes the background
    // (the erase that follows a resize). False, with the size and pixels
    // kept, when the memory for the new size cannot be had.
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
    uint32_t pixel(int32_t x, int32_t y) const { return rows[size_t(y) * size_t(surfaceWidth) + size_t(x)]; }
    const uint32_t* data() const { return rows.data(); }
    uint32_t* data() { return rows.data(); }
    int32_t pitch() const { return surfaceWidth * 4; }

private:
    void plot(int32_t x, int32_t y, uint32_t colour);

    int32_t surfaceWidth;
    int32_t surfaceHeight;
    uint32_t background;
    std::vector<uint32_t> rows;
    int32_t penX = 0;
    int32_t penY = 0;
};

}  // namespace platform
