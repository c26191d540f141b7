#pragma once

#include "worldfile/WorldDescription.h"

namespace io {

// A grid of roomsX x roomsZ rooms, each its own zone, joined to its
// neighbours by doorways with portal pairs: a world of thousands of zones for
// timing frames and loading against the size of the world. The doorways of
// a row alternate between a quarter and three quarters along their wall, so
// no line of sight runs far down the grid: what one room shows does not
// depend on how many rooms lie beyond. One room in 32 has two point
// lights; the camera stands in room (3, 3) (or the last one of a smaller
// grid) looking along +z.
WorldDescription buildLargeWorld(int roomsX, int roomsZ);

}  // namespace io
