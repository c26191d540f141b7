#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace io {

// A PNG that cannot be read or written; the message names the file.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture as read from a PNG. An indexed-colour PNG read with
// PngRead::KeepIndexed keeps its palette and indices exactly; every other
// picture has 8-bit channels, rows top first, no padding.
struct PngPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool indexed = false;
    std::vector<uint8_t> palette;  // indexed only: (red, green, blue) per entry of the file's palette
    std::vector<uint8_t> pixels;   // indices, or 3 (RGB) / 4 (RGBA) bytes per pixel
};

enum class PngRead {
    KeepIndexed,  // indexed stays indexed; anything else becomes RGBA
    Rgba,         // everything becomes RGBA (missing alpha is 255)
    Rgb,          // everything becomes RGB (alpha dropped)
};

PngPicture readPng(const std::string& path, PngRead mode);

// The picture's size from the PNG's header alone: nothing is allocated for
// its pixels, so a caller can refuse a picture before reading it.
struct PngSize {
    int32_t width = 0;
    int32_t height = 0;
};
PngSize readPngSize(const std::string& path);

// An 8-bit indexed PNG with all 256 palette entries. A transparentKey of 0..255
// also marks that entry transparent in the file (for viewers; readers of ours
// take the key from elsewhere).
void writeIndexedPng(const std::string& path, int32_t width, int32_t height, const std::array<uint8_t, 768>& palette,
                     const std::vector<uint8_t>& indices, int32_t transparentKey);
void writeRgbaPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgba);
void writeRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

}  // namespace io
