#pragma once

#include "worldfile/WorldDescription.h"

namespace io {

// The built-in demo world, a tour of eleven zones showing everything the
// engine can draw: a hall, a corridor, a workshop and a courtyard under the
// open sky, and west of the hall a long gallery with rooms on both sides.
//
// Zones, as x and z ranges (y is up), and portals: doorways and one window.
//    1 hall          x  -128 ..  128  z    0 ..  512  the start; braziers; the double sliding
//                                                     door into the courtyard (animations 1, 2)
//    2 corridor      x   128 ..  512  z  384 ..  448  dim; joins the hall to the workshop
//    3 courtyard     x  -448 ..  448  z  544 .. 1312  the sky zone: grass, a pool with a fountain,
//                                                     torches by the door, an ember, fireflies
//    4 workshop      x   512 .. 1024  z  192 ..  704  balcony and stairs, a lift, lava under a
//                                                     grate, a conveyor with a crate
//    5 gallery       x -1280 .. -128  z  192 ..  384  panelled walls; doors to 1, 6, 7, 8, 9, 10
//    6 reading room  x  -704 .. -448  z  384 ..  736  a barred window onto the courtyard
//    7 fountain room x -1088 .. -832  z  384 ..  640  a pool with a fountain
//    8 armoury       x  -704 .. -448  z  -64 ..  192  pillars, a brazier
//    9 store         x -1088 .. -832  z  -64 ..  192  stacked crates, an orb
//   10 chapel        x -1536 ..-1280  z  128 ..  448  twice as high; braziers, an orb
//   11 vault         x -1792 ..-1536  z  192 ..  384  a floor of lava, embers
//
// Looking west down the gallery from its door, the chapel and the vault show
// through three doorways in a row and two side rooms at an angle, while the
// courtyard, the corridor and the workshop are culled. The camera starts in
// the hall at (-16, 50, 70) looking along +z, straight at the double door
// 458 units ahead. docs/tour.keys walks through every zone (keys as for
// corvane-render --keys): west down the gallery, into the armoury, across
// into the reading room to look out of its window, into the store and the
// fountain room, on to the chapel and the vault, back east to the hall,
// through the door into the courtyard and back, and through the corridor
// into the workshop. Walking is 20 units a frame; a left turn is a little
// over 2 degrees, a right turn a little under.
//
// Deterministic: no clock, no unseeded randomness. Throws std::runtime_error
// when the font file cannot be read.
WorldDescription buildDemoWorld();

}  // namespace io
