#pragma once

#include <cstdint>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// The text overlay's glyph sheet: a palettised texture of 9 x 13 cells, 16 to
// a row, rows 17 texels apart starting 7 down. Codes 32..126 are ASCII, 127 is
// the fallback (a hollow box), 128..134 are Ä Ö Ü ä ö ü ß. Glyphs are
// drawn without anti-aliasing, so they stay crisp at one texel per pixel.
// Palette index 0 is the transparent key, 1 the white glyph, 2 a dark shadow
// one texel down and right that keeps text legible on bright walls.
class FontSheet {
public:
    static constexpr int Width = 144;
    static constexpr int Height = 128;
    static constexpr int CellWidth = 9;
    static constexpr int CellHeight = 13;
    static constexpr int CellsPerRow = 16;
    static constexpr int RowPitch = 17;
    static constexpr int TopMargin = 7;
    static constexpr int FirstCode = 32;
    static constexpr int LastCode = 134;
    static constexpr int FallbackCode = 127;
    static constexpr uint8_t Transparent = 0;
    static constexpr uint8_t Ink = 1;
    static constexpr uint8_t Shadow = 2;

    // The built-in sheet, the same on every platform.
    static TextureRecord build();
    // The sheet for ink given per texel (Width * Height, row by row, nonzero
    // where ink): every ink texel casts its shadow onto the texel one down and
    // right unless that is ink itself.
    static TextureRecord fromInk(const std::vector<uint8_t>& ink);

    // Top-left texel of a glyph's cell.
    static int cellX(int code) { return ((code - FirstCode) % CellsPerRow) * CellWidth; }
    static int cellY(int code) { return ((code - FirstCode) / CellsPerRow) * RowPitch + TopMargin; }

    // The built-in ink, a string of Width characters a row, '#' for ink.
    static const char* const InkRows[Height];
};

}  // namespace io
