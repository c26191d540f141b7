#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "worldgen/RoomLayout.h"

namespace io {

// What the colours of a painted plan stand for. Without a legend every colour
// is a room of brick walls, a wooden floor and a plaster ceiling, lit by a
// lamp at its centre, and pure blue (0, 0, 255) a courtyard of grass and
// stone open to the sky. A legend (JSON, docs/world-format.md) changes that
// per colour and can mark a colour as a door:
//   { "doorWidth": 128, "doorHeight": 128,
//     "colours": { "#c08040": { "ceilingHeight": 256, "floor": "tiles", "door": false, ... } } }
class SketchLegend {
public:
    static constexpr uint32_t Rock = 0xffffff;
    static constexpr uint32_t Courtyard = 0x0000ff;

    // Throws WorldJsonError naming the file and the field.
    static SketchLegend read(const std::string& path);

    // The look of areas painted in this colour (0xRRGGBB).
    RoomStyle styleFor(uint32_t colour) const;
    // The colours the legend gives a look, in increasing order.
    std::vector<uint32_t> colours() const;
    bool names(uint32_t colour) const { return styles.count(colour) != 0; }

    // Openings are at most this wide, and this high above the higher floor.
    double doorWidth = 128;
    double doorHeight = 128;
    // The file it was read from; empty for the built-in legend.
    std::string file;

private:
    static RoomStyle defaultFor(uint32_t colour);

    std::map<uint32_t, RoomStyle> styles;
};

}  // namespace io
