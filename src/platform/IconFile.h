#pragma once

#include <cstdint>
#include <vector>

#include "platform/Icon.h"

namespace platform {

// The icon as a Windows icon file (.ico), for the program's resources: one
// 32 x 32 image of 32-bit pixels with alpha, rows bottom first as the
// bitmaps of icon files are, and the one-bit mask after them that older
// readers draw with (set where a pixel is fully transparent).
std::vector<uint8_t> iconFile(const IconPixels& icon);

}  // namespace platform
