#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/Png.h"

// What the PNG reader and writer share: the file's first bytes and the
// colour types of its header.
namespace io::png {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The bytes of a header: the signature and the IHDR chunk.
constexpr size_t HeaderBytes = 33;

constexpr uint8_t Grey = 0;
constexpr uint8_t Rgb = 2;
constexpr uint8_t Palette = 3;
constexpr uint8_t GreyAlpha = 4;
constexpr uint8_t RgbAlpha = 6;

// The row filters, as the byte in front of each row names them.
enum Filter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

inline uint8_t paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) {
        return uint8_t(a);
    }
    return uint8_t(pb <= pc ? b : c);
}

// A picture to be written: 8-bit samples, rows top first without padding.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t colourType = Rgb;
    int channels = 3;
    const uint8_t* pixels = nullptr;
    const uint8_t* palette = nullptr;   // Palette: 256 entries of red, green, blue
    const uint8_t* alpha = nullptr;     // Palette: alphaCount entries of the tRNS chunk
    int alphaCount = 0;
};

// What a file's header says, checked: a known colour type with one of its
// bit depths, a size within PNG's bounds.
struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    bool interlaced = false;
};

// The header from the file's first bytes; throws PngError with what is
// wrong ("not a readable PNG: ...").
Header readHeader(const std::vector<uint8_t>& file);
// The picture of a whole file in the given mode, after the header's size has
// been checked against maxPixels; throws PngError ("too large", "damaged
// PNG: ...").
PngPicture decode(const std::vector<uint8_t>& file, PngRead mode, uint64_t maxPixels);

// The whole file; empty when zlib cannot be set up (out of memory).
std::vector<uint8_t> encode(const Picture& picture);

}  // namespace io::png
