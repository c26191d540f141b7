#pragma once

#include <cstdint>

#include "worldfile/WorldDescription.h"

// Legal worlds that ask for more than a frame or the bake should give: each
// small as a file, each pushing one bound, sized by its argument.
namespace limitworld {

// One zone whose two portals lie on top of each other, both leading back
// into the zone itself, in front of `walls` walls seen through them: every
// visit sees both portals again, so the visits double with each depth and
// each lists every wall again. Walls not seen face away from the camera: each
// visit still moves and tests them, but none is drawn.
io::WorldDescription selfSeeingPortals(int32_t walls, bool wallsSeen = true);

// `walls` walls of 64 x 64 texels facing the camera in one zone with point
// light and `lights` lights; `lightsReach` puts them on the side the walls
// are seen from, otherwise none reaches a wall (and the bake only tests them).
io::WorldDescription manyLights(int32_t walls, int32_t lights, bool lightsReach);

// `tiles` small tiles across the view, each showing a texture of `size` x
// `size` texels with a transparent key (four bytes a texel when lit), all
// reached by one point light: as many light maps and lit surfaces of the
// largest size as the bounds allow.
io::WorldDescription largeTextures(int32_t tiles, int32_t size);

// `systems` particle systems of `type` in the camera's zone, in front of it.
io::WorldDescription manySystems(int32_t systems, int32_t type);

}  // namespace limitworld
