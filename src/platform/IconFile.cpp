#include "platform/IconFile.h"

#include <cstddef>

namespace platform {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

constexpr uint32_t DirectoryBytes = 6 + 16;   // the header and the one image's entry
constexpr uint32_t BitmapHeaderBytes = 40;
constexpr uint32_t PixelBytes = IconSize * IconSize * 4;
constexpr uint32_t MaskRowBytes = (IconSize + 31) / 32 * 4;   // one bit a pixel, rows of whole 32-bit words
constexpr uint32_t MaskBytes = MaskRowBytes * IconSize;

}  // namespace

std::vector<uint8_t> iconFile(const IconPixels& icon)
{
    std::vector<uint8_t> out;
    // The directory: reserved 0, type 1 (icon), one image.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // Its entry: width, height, no palette, reserved, one plane, 32 bits, size, offset.
    out.push_back(uint8_t(IconSize));
    out.push_back(uint8_t(IconSize));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, BitmapHeaderBytes + PixelBytes + MaskBytes);
    put32(out, DirectoryBytes);
    // The bitmap's header: its height counts the pixels and the mask below them.
    put32(out, BitmapHeaderBytes);
    put32(out, IconSize);
    put32(out, IconSize * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);   // BI_RGB
    put32(out, PixelBytes + MaskBytes);
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);   // resolution and colour counts
    }
    for (int32_t y = IconSize - 1; y >= 0; --y) {
        for (int32_t x = 0; x < IconSize; ++x) {
            put32(out, icon[size_t(y * IconSize + x)]);   // 0xAARRGGBB is blue, green, red, alpha in memory
        }
    }
    for (int32_t y = IconSize - 1; y >= 0; --y) {
        std::vector<uint8_t> row(MaskRowBytes, 0);
        for (int32_t x = 0; x < IconSize; ++x) {
            if ((icon[size_t(y * IconSize + x)] >> 24) == 0) {
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace platform
