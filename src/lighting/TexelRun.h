#pragma once

#include <cstdint>

// Texels of one row for the 8-lane surface fill: their palette indices, the
// palette (with room for a 4-byte read at its last entry), and either a light
// value per texel (raised by the brightness, at most 255) or one level for
// all of them (256: unlit, the colour as it is).
struct TexelRun {
    const uint8_t* palette;
    const uint8_t* index;
    const uint8_t* light;
    uint8_t brightness;
    int32_t levelForAll;
    // Keyed surfaces keep a fourth byte per texel: 0 where the palette index
    // is the key, 1 elsewhere.
    bool marked;
    int32_t key;
    uint8_t* out;
};

// The first count / 8 * 8 texels, eight at a time, exactly as the plain fill
// makes them; returns how many were done. Built for 8-lane instructions
// (SurfaceCache_wide.cpp): call only where lanes::wideLanesRun() holds.
int32_t fillGroups(const TexelRun& run, int32_t count);
