/*
 * Walks the frame buffer row by row and appends each pixel's three bytes in reverse to a vector
 * reserved at its final size.
 */
#include "picture/FrameRgb.h"

#include <cstddef>

#include "engine/Canvas3D.h"

namespace io {

std::vector<uint8_t> frameRgb(const Canvas3D& canvas)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(canvas.width) * size_t(canvas.height) * 3);
    for (int32_t row = 0; row < canvas.height; ++row) {
        // Restarting from stride() skips any row padding.
        const uint8_t* pixel = canvas.framePixels() + size_t(row) * size_t(canvas.stride());
        for (int32_t column = 0; column < canvas.width; ++column, pixel += 3) {
            rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return rgb;
}

}  // namespace io
