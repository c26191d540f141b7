#include "picture/Png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture/PngFormat.h"
#include "platform/InputFile.h"
#include "platform/OutputFile.h"

namespace io {

namespace {

// Larger pictures than this are refused before their pixels are allocated:
// far beyond any texture, sprite or plan, and within what a test machine holds.
constexpr uint64_t MaxPixels = uint64_t(1) << 26;

// The whole file, bounded as a picture: folders, pipes and devices refused.
std::vector<uint8_t> readWhole(const std::string& path)
{
    try {
        const std::string bytes = platform::readInputFile(path, platform::PictureInput);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    } catch (const platform::InputFileError& e) {
        throw PngError(e.what());
    }
}

// The file's first bytes, as many as its header takes: a size is learnt
// without reading the rest.
std::vector<uint8_t> readHead(const std::string& path)
{
    std::FILE* file = nullptr;
    try {
        file = platform::openInputStream(path, platform::PictureInput);
    } catch (const platform::InputFileError& e) {
        throw PngError(e.what());
    }
    std::vector<uint8_t> bytes(png::HeaderBytes);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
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
    try {
        platform::writeOutputFile(path, bytes.data(), bytes.size());
    } catch (const platform::OutputFileError& e) {
        throw PngError(e.what());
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
    const std::vector<uint8_t> bytes = readWhole(path);
    return named(path, [&] { return png::decode(bytes, mode, MaxPixels); });
}

PngSize readPngSize(const std::string& path)
{
    const std::vector<uint8_t> bytes = readHead(path);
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
