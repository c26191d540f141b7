#pragma once

#include <cstdint>
#include <vector>

class Canvas3D;

namespace io {

// The canvas's frame buffer (rows of blue, green, red, padded to the
// stride) as rows of red, green, blue without padding: what a PNG takes.
std::vector<uint8_t> frameRgb(const Canvas3D& canvas);

}  // namespace io
