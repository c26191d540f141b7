#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// Palettised textures made from value noise and simple patterns, for the
// built-in demo world. Every texture repeats seamlessly across its own edges
// (tiles lay a fresh copy of it side by side), gets a palette of colour ramps
// of its own and uses its pixels as indices into it. Everything is computed
// from integer hashes: the same call gives the same bytes on every run.
class TextureGenerator {
public:
    static TextureRecord brick(int size);
    static TextureRecord woodFloor(int size);
    // Carved wooden wall panels side by side, each as wide as the texture is
    // high, with a moulding along the top: a long wainscot in one texture.
    static TextureRecord panelling(int width, int height);
    static TextureRecord plaster(int size);
    static TextureRecord stone(int size, int seed);
    static TextureRecord floorTiles(int size);
    static TextureRecord metalDoor(int width, int height);
    static TextureRecord water(int size);
    static TextureRecord grass(int size);
    // Frame `frame` of `frameCount` of glowing lava; the last frame leads back
    // into the first, so a material can cycle through them.
    static TextureRecord lava(int size, int frame, int frameCount);
    // Bars over a see-through background: palette index 0 is the transparent key.
    static TextureRecord grate(int size);
    static TextureRecord lamp(int size);
    static TextureRecord conveyor(int size);
    static TextureRecord crate(int size);
    // One face of the sky cube, in the sky box's slot order (Left, Front, Down,
    // Top, Right, Back). Each texel is coloured by the direction it is seen in,
    // so neighbouring faces meet without a seam.
    static TextureRecord skyFace(int slot, int size);

    // Small ARGB particle sprites.
    static SpriteRecord fireSprite(int frame);
    static SpriteRecord smokeSprite();
    static SpriteRecord dropletSprite();
    static SpriteRecord emberSprite();
    static SpriteRecord fireflySprite();
    static SpriteRecord orbSprite(int frame);
};

}  // namespace io
