#include "picture/Png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture/PngFormat.h"
#include "platform/FileNames.h"

namespace io {

namespace {

// Larger pictures than this are refused before their pixels are allocated:
// far beyond any texture, sprite or plan, and within what a test machine holds.
constexpr uint64_t MaxPixels = uint64_t(1) << 26;

// The bytes of a header: the signature and IHDR chunk.
constexpr size_t HeaderBytes = 33;

std::FILE* openFile(const std::string& path, const char* mode)
{
    std::FILE* file = platform::openFile(path, mode);
    if (!file) {
        throw PngError(path + ": cannot open: " + std::strerror(errno));
    }
    return file;
}

// The file's first `most` bytes (all of it by default).
std::vector<uint8_t> readBytes(const std::string& path, size_t most = SIZE_MAX)
{
    std::FILE* file = openFile(path, "rb");
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    while (bytes.size() < most) {
        const size_t got = std::fread(block, 1, std::min(sizeof block, most - bytes.size()), file);
        bytes.insert(bytes.end(), block, block + got);
        if (got == 0) {
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        throw PngError(path + ": cannot read: " + std::strerror(errno));
    }
    return bytes;
}

void writePicture(const std::string& path, const png::Picture& picture, size_t pixelBytes)
{
    if (picture.width <= 0 || picture.height <= 0) {
        throw PngError(path + ": cannot write a " + std::to_string(picture.width) + " x " +
                       std::to_string(picture.height) + " picture");
    }
    const size_t wanted = size_t(picture.width) * size_t(picture.height) * size_t(picture.channels);
    if (pixelBytes != wanted) {
        throw PngError(path + ": " + std::to_string(pixelBytes) + " pixel bytes for a " +
                       std::to_string(picture.width) + " x " + std::to_string(picture.height) + " picture");
    }
    const std::vector<uint8_t> bytes = png::encode(picture);
    if (bytes.empty()) {
        throw PngError(path + ": out of memory");
    }
    std::FILE* file = openFile(path, "wb");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        throw PngError(path + ": cannot write: " + std::strerror(errno));
    }
}

// What goes wrong in the file itself is told with the file's name.
template <class Read>
auto named(const std::string& path, Read read)
{
    try {
        return read();
    } catch (const PngError& e) {
        throw PngError(path + ": " + e.what());
    }
}

}  // namespace

PngPicture readPng(const std::string& path, PngRead mode)
{
    const std::vector<uint8_t> bytes = readBytes(path);
    return named(path, [&] { return png::decode(bytes, mode, MaxPixels); });
}

PngSize readPngSize(const std::string& path)
{
    const std::vector<uint8_t> bytes = readBytes(path, HeaderBytes);
    const png::Header header = named(path, [&] { return png::readHeader(bytes); });
    return {int32_t(header.width), int32_t(header.height)};
}

void writeIndexedPng(const std::string& path, int32_t width, int32_t height, const std::array<uint8_t, 768>& palette,
                     const std::vector<uint8_t>& indices, int32_t transparentKey)
{
    // Entries after the key stay opaque by default, so tRNS ends at the key.
    uint8_t alpha[256];
    std::memset(alpha, 255, sizeof alpha);
    png::Picture picture{width, height, png::Palette, 1, indices.data(), palette.data(), alpha, 0};
    if (transparentKey >= 0 && transparentKey < 256) {
        alpha[transparentKey] = 0;
        picture.alphaCount = transparentKey + 1;
    }
    writePicture(path, picture, indices.size());
}

void writeRgbaPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    writePicture(path, {width, height, png::RgbAlpha, 4, rgba.data()}, rgba.size());
}

void writeRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb)
{
    writePicture(path, {width, height, png::Rgb, 3, rgb.data()}, rgb.size());
}

}  // namespace io
