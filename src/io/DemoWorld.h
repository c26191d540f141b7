#pragma once

#include "io/WorldDescription.h"

namespace io {

// The built-in demo world: a hall, a corridor, a workshop and a courtyard
// under the open sky, showing everything the engine can draw.
//
//          z
//          ^   courtyard (zone 3, the sky zone): grass, a pool with a
//   1056 +-+---------------+ fountain, torches by the door, an ember, fireflies
//        |                 |
//        |   .     [pool]  |
//    544 +------+==+-------+      == double sliding door (animations 1, 2)
//               |  |
//               |  | hall (zone 1)     corridor (zone 2, dim)   workshop (zone 4)
//               |  +---------------------------+----------------------------+
//               |        braziers              |  stairs up to a balcony,    |
//               |  @     (start, looking +z)   |  a lift, a conveyor with a  |
//      0        +--+                           |  crate, a grate over lava   |
//             -128 128                       512                          1024 -> x
//
// The camera starts in the hall at (-16, 50, 70) looking along +z, straight at
// the double door 458 units ahead. A scripted walk through the door into the
// courtyard and back (keys as for corvane-render --keys):
//   "0:down:Up,40:up:Up,40:down:Left,130:up:Left,130:down:Up,170:up:Up"
// Frames 0-39 walk 20 units a frame: the door is triggered from about frame
// 13 (within 200 units), slides open in 17 frames and the portal into the
// courtyard is crossed at frame 23. Frames 40-129 turn 180 degrees on the
// spot, frames 130-169 walk back; the door, closed again after its 90-frame
// wait, is triggered from the courtyard side and the camera ends near its start.
//
// Deterministic: no clock, no unseeded randomness. Throws std::runtime_error
// when the font file cannot be read.
WorldDescription buildDemoWorld();

}  // namespace io
