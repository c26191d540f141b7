#pragma once

#include <cstdint>
#include <vector>

#include "world/OverwriteAllocator.h"

// Every picture of the engine: palettised textures and the font (format 1),
// lit surfaces (formats 2 and 3) and sprites (format 4). A plain structure:
// whoever holds one calls release when done with it.
struct Image {
    static constexpr int Palettised = 1;  // 1 byte: palette index
    static constexpr int Rgb = 2;         // 3 bytes: red, green, blue
    static constexpr int RgbMarker = 3;   // 4 bytes: red, green, blue, 1 drawn / 0 transparent
    static constexpr int Argb = 4;        // 4 bytes: alpha, red, green, blue

    int32_t format = 0;
    int32_t height = 0;
    int32_t width = 0;
    // log2 of width for 32..512, else 0: surfaces address rows by shift.
    int32_t shift = 0;
    int32_t transparentKey = -1;
    std::vector<uint8_t> palette;  // 768 bytes of (red, green, blue), format 1 only
    std::vector<uint8_t, OverwriteAllocator<uint8_t>> pixels;

    // Sets the size and format and allocates storage for the format (none for
    // an unknown format), every byte 0. May throw std::bad_alloc.
    void allocate(int32_t width, int32_t height, int32_t format);
    // The same with the bytes left undefined, for a caller that writes every
    // one before anything reads them.
    void allocateForOverwrite(int32_t width, int32_t height, int32_t format);
    void updateShift();
    void setTransparentKey(int32_t key) { transparentKey = key; }
    void release();

    static int bytesPerPixel(int32_t format);
    // True when the storage holds every pixel the size promises.
    bool hasPixels() const;
};
