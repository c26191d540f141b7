#include "world/Image.h"

#include <algorithm>
#include <cstddef>

namespace {
// Bytes of a format-1 palette: 256 entries of red, green, blue.
constexpr size_t paletteBytes = 768;
}

int Image::bytesPerPixel(int32_t format)
{
    switch (format) {
    case Palettised:
        return 1;
    case Rgb:
        return 3;
    case RgbMarker:
    case Argb:
        return 4;
    default:
        return 0;
    }
}

// Size, format and shift are set whatever follows, so a reader that fails
// later keeps the size it had read; storage exists only for a known format
// and a size that is not negative.
void Image::allocate(int32_t newWidth, int32_t newHeight, int32_t newFormat)
{
    allocateForOverwrite(newWidth, newHeight, newFormat);
    std::fill(pixels.begin(), pixels.end(), uint8_t(0));
}

void Image::allocateForOverwrite(int32_t newWidth, int32_t newHeight, int32_t newFormat)
{
    width = newWidth;
    height = newHeight;
    format = newFormat;
    updateShift();
    release();
    const int bpp = bytesPerPixel(format);
    if (bpp == 0 || width < 0 || height < 0) {
        return;
    }
    if (format == Palettised) {
        palette.resize(paletteBytes);
    }
    // At most 2^62 pixels of 4 bytes: the product fits in 64 bits, and a size
    // beyond memory throws from resize.
    pixels.resize(size_t(uint64_t(width) * uint64_t(height) * uint64_t(bpp)));
}

void Image::updateShift()
{
    switch (width) {
    case 32:
        shift = 5;
        break;
    case 64:
        shift = 6;
        break;
    case 128:
        shift = 7;
        break;
    case 256:
        shift = 8;
        break;
    case 512:
        shift = 9;
        break;
    default:
        shift = 0;
        break;
    }
}

void Image::release()
{
    std::vector<uint8_t>().swap(palette);
    decltype(pixels)().swap(pixels);
}

bool Image::hasPixels() const
{
    const int bpp = bytesPerPixel(format);
    if (bpp == 0 || width <= 0 || height <= 0) {
        return false;
    }
    if (format == Palettised && palette.size() != paletteBytes) {
        return false;
    }
    return pixels.size() == uint64_t(width) * uint64_t(height) * uint64_t(bpp);
}
