/*
 * Turns a grid of ink marks into a palettised glyph texture with drop shadows. build converts the
 * built-in rows of characters to one byte per texel, and fromInk sets the palette and picks an
 * index for each texel.
 */
#include "worldfile/FontSheet.h"

#include <cstddef>

namespace io {

TextureRecord FontSheet::build()
{
    std::vector<uint8_t> ink(size_t(Width) * size_t(Height), 0);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            ink[size_t(y) * size_t(Width) + size_t(x)] = InkRows[y][x] == '#' ? 1 : 0;
        }
    }
    return fromInk(ink);
}

TextureRecord FontSheet::fromInk(const std::vector<uint8_t>& ink)
{
    TextureRecord t;
    t.width = Width;
    t.height = Height;
    t.transparentKey = Transparent;
    t.pixels.assign(size_t(Width) * size_t(Height), Transparent);
    t.palette[3 * Transparent] = 255;  // magenta: never shown, but plain to see in a dump
    t.palette[3 * Transparent + 2] = 255;
    for (int c = 0; c < 3; ++c) {
        t.palette[3 * Ink + size_t(c)] = 255;
    }
    // The texels left of and above the sheet count as empty, because the shadow test looks one up
    // and left.
    const auto inkAt = [&](int x, int y) { return x >= 0 && y >= 0 && ink[size_t(y) * size_t(Width) + size_t(x)] != 0; };
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            uint8_t& texel = t.pixels[size_t(y) * size_t(Width) + size_t(x)];
            // Ink is tested first, so a shadow never covers a glyph.
            texel = inkAt(x, y) ? Ink : inkAt(x - 1, y - 1) ? Shadow : Transparent;
        }
    }
    return t;
}

}  // namespace io
