#pragma once

#include <cstdint>

namespace platform {

// The 40-byte header in front of a device-independent bitmap, as the frame
// buffer block stores it. A negative height means rows run top to bottom.
struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the bitmap header is 40 bytes");

// The client area of a window while it is being painted.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;

    // Copies a 24-bit bitmap (rows of blue, green, red, each padded to a
    // multiple of 4 bytes) with its top-left corner at (x, y) of the client
    // area, clipped to the area.
    virtual void drawBitmap(int x, int y, const BitmapInfoHeader& header, const uint8_t* pixels) = 0;
    // A one-pixel black line from the current position to (x, y), not
    // including the end point; the end becomes the current position.
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
};

}  // namespace platform
