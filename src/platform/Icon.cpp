#include "platform/Icon.h"

#include <cmath>

namespace platform {

namespace {

constexpr uint32_t opaque = 0xFF000000;
constexpr uint32_t outline = opaque | 0x0E141B;
constexpr uint32_t wall = opaque | 0x2A3644;
constexpr uint32_t ceiling = opaque | 0x3C4A5A;
constexpr uint32_t floorColour = opaque | 0x6B5A48;

// The doorway at the corridor's end, warm light fading towards its foot.
uint32_t doorway(int32_t y)
{
    const uint32_t red = 0xF0;
    const uint32_t green = uint32_t(0xC0 - (y - 10) * 4);
    const uint32_t blue = uint32_t(0x60 - (y - 10) * 3);
    return opaque | red << 16 | green << 8 | blue;
}

uint32_t iconPixel(int32_t x, int32_t y)
{
    if (x == 0 || y == 0 || x == IconSize - 1 || y == IconSize - 1) {
        return outline;
    }
    // Distance from the vertical centre line; the corridor's floor and
    // ceiling widen by 1.5 pixels per row away from the doorway.
    const float offset = std::fabs(float(x) - 15.5f);
    if (x >= 12 && x <= 19 && y >= 10 && y <= 23) {
        return doorway(y);
    }
    if (y >= 24 && offset <= 4.0f + float(y - 23) * 1.5f) {
        return floorColour;
    }
    if (y <= 9 && offset <= 4.0f + float(9 - y) * 1.5f) {
        return ceiling;
    }
    return wall;
}

}  // namespace

IconPixels iconPixels()
{
    IconPixels pixels{};
    for (int32_t y = 0; y < IconSize; ++y) {
        for (int32_t x = 0; x < IconSize; ++x) {
            pixels[size_t(y * IconSize + x)] = iconPixel(x, y);
        }
    }
    return pixels;
}

}  // namespace platform
