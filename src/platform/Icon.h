#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The program's 32 x 32 icon, drawn in code: a corridor seen down its
// length towards a lit doorway. Pixels are 0xAARRGGBB, rows top first. The
// window shows it, and the build writes it as the desktop entry's PNG.
constexpr int32_t IconSize = 32;
using IconPixels = std::array<uint32_t, IconSize * IconSize>;

IconPixels iconPixels();

}  // namespace platform
