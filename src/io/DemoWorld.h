#pragma once

#include "io/WorldDescription.h"

namespace io {

// The built-in demo world: a hall, a corridor, a workshop and a courtyard
// under the open sky, showing everything the engine can draw.
//
//          z
//   1312 +-+-------------------+  courtyard (zone 3, the sky zone): grass, a
//        |                     |  pool with a fountain, torches by the door,
//        |        [pool]       |  an ember, fireflies
//    544 +--------+==+---------+  == double sliding door (animations 1, 2)
//                 |  |
//                 |  | hall (zone 1)      corridor (zone 2, dim)  workshop (zone 4)
//                 |  +---------------------------+-----------------------------+
//                 |       braziers               | balcony, stairs up to it, a  |
//                 | @     (start, looking +z)    | lift, a grate over lava, a   |
//      0          +--+                           | conveyor with a crate        |
//      x:      -448 -128 128                    512                          1024
//
// The camera starts in the hall at (-16, 50, 70) looking along +z, straight at
// the double door 458 units ahead. A scripted walk through the door into the
// courtyard and back (keys as for corvane-render --keys):
//   "0:down:Up,40:up:Up,40:down:Right,130:up:Right,130:down:Up,170:up:Up"
// Frames 0-39 walk 20 units a frame: the door is triggered from about frame
// 13 (within 200 units), slides open in 17 frames and the portal into the
// courtyard is crossed at frame 24. Frames 40-129 turn right 90 times, 180
// degrees (a left turn is a little over 2 degrees, a right turn a little
// under), frames 130-169 walk back; the door, closing after its 90-frame wait,
// is triggered again from the courtyard side, the hall is re-entered at frame
// 145 and the walk ends 20 units behind the start.
//
// Deterministic: no clock, no unseeded randomness. Throws std::runtime_error
// when the font file cannot be read.
WorldDescription buildDemoWorld();

}  // namespace io
