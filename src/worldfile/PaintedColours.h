#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace io {

// The colours a world's zones were painted in, when it was made from a
// painted plan, so that its plan shows the rooms as they were painted. They
// are kept after the font, where the file format has room: the engine stops
// reading there, and a description keeps those bytes (trailingBytes). The
// block, big-endian as the rest of the file:
//   "CVPC", int32 count, count x (int32 zone id, uint8 red, green, blue, 0)
// A world without the block, or with other bytes there, has none.
class PaintedColours {
public:
    // Zone id -> 0xRRGGBB.
    using Colours = std::map<int32_t, uint32_t>;

    static std::vector<uint8_t> encode(const Colours& colours);
    // Whatever the bytes: a block cut short or of another kind gives none.
    static Colours decode(const std::vector<uint8_t>& trailingBytes);
};

}  // namespace io
