// PNG files in the WebAssembly build, which has no libpng: the bytes pass to
// the JavaScript around the program (web/page/png.js), which decodes and
// encodes them with node's zlib, and the file is read and written through
// the program's file system. In a browser that JavaScript says that PNG
// files go through the page, and the message comes back as the PngError.
#include "picture/Png.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace io {

namespace {

// A reply from the JavaScript side: malloc'd, freed here.
struct Reply {
    ~Reply() { std::free(bytes); }
    uint8_t* bytes = nullptr;
};

constexpr int errorSize = 300;

// The file's picture as {width, height, indexed, palette bytes} in header,
// then palette and pixels in one block; null with the error filled.
EM_JS(uint8_t*, corvanePngRead, (const char* path, int mode, int32_t* header, char* error, int errorLength), {
    try {
        const name = UTF8ToString(path);
        const bytes = FS.readFile(name);
        const modes = ["indexed", "rgba", "rgb"];
        const picture = CorvanePng.decode(bytes, name, modes[mode]);
        const block = _malloc(Math.max(1, picture.palette.length + picture.pixels.length));
        HEAPU8.set(picture.palette, block);
        HEAPU8.set(picture.pixels, block + picture.palette.length);
        HEAP32.set([picture.width, picture.height, picture.indexed ? 1 : 0, picture.palette.length], header >> 2);
        return block;
    } catch (e) {
        stringToUTF8(String(e && e.message ? e.message : e), error, errorLength);
        return 0;
    }
});

EM_JS(int, corvanePngSize, (const char* path, int32_t* size, char* error, int errorLength), {
    try {
        const name = UTF8ToString(path);
        const picture = CorvanePng.size(FS.readFile(name), name);
        HEAP32.set([picture.width, picture.height], size >> 2);
        return 1;
    } catch (e) {
        stringToUTF8(String(e && e.message ? e.message : e), error, errorLength);
        return 0;
    }
});

EM_JS(int, corvanePngWrite,
      (const char* path, int width, int height, int colorType, const uint8_t* pixels, int pixelBytes,
       const uint8_t* palette, int alphaCount, char* error, int errorLength),
      {
          try {
              const name = UTF8ToString(path);
              const picture = {width, height, colorType, pixels : HEAPU8.slice(pixels, pixels + pixelBytes)};
              if (colorType == 3) {
                  picture.palette = HEAPU8.slice(palette, palette + 768);
                  picture.alpha = HEAPU8.slice(palette + 768, palette + 768 + alphaCount);
              }
              FS.writeFile(name, CorvanePng.encode(picture, name));
              return 1;
          } catch (e) {
              stringToUTF8(String(e && e.message ? e.message : e), error, errorLength);
              return 0;
          }
      });

void write(const std::string& path, int32_t width, int32_t height, int colorType, int channels,
           const std::vector<uint8_t>& data, const uint8_t* palette = nullptr, int alphaCount = 0)
{
    if (width <= 0 || height <= 0) {
        throw PngError(path + ": cannot write a " + std::to_string(width) + " x " + std::to_string(height) +
                       " picture");
    }
    if (data.size() != size_t(width) * size_t(height) * size_t(channels)) {
        throw PngError(path + ": " + std::to_string(data.size()) + " pixel bytes for a " + std::to_string(width) +
                       " x " + std::to_string(height) + " picture");
    }
    char error[errorSize] = "";
    if (!corvanePngWrite(path.c_str(), width, height, colorType, data.data(), int(data.size()), palette, alphaCount,
                         error, errorSize)) {
        throw PngError(error);
    }
}

}  // namespace

PngPicture readPng(const std::string& path, PngRead mode)
{
    int32_t header[4] = {};
    char error[errorSize] = "";
    Reply reply;
    reply.bytes = corvanePngRead(path.c_str(), int(mode), header, error, errorSize);
    if (!reply.bytes) {
        throw PngError(error);
    }
    PngPicture picture;
    picture.width = header[0];
    picture.height = header[1];
    picture.indexed = header[2] != 0;
    const size_t paletteBytes = size_t(header[3]);
    const size_t channels = picture.indexed ? 1 : mode == PngRead::Rgb ? 3 : 4;
    picture.palette.assign(reply.bytes, reply.bytes + paletteBytes);
    picture.pixels.assign(reply.bytes + paletteBytes,
                          reply.bytes + paletteBytes + size_t(picture.width) * size_t(picture.height) * channels);
    return picture;
}

PngSize readPngSize(const std::string& path)
{
    int32_t size[2] = {};
    char error[errorSize] = "";
    if (!corvanePngSize(path.c_str(), size, error, errorSize)) {
        throw PngError(error);
    }
    return {size[0], size[1]};
}

void writeIndexedPng(const std::string& path, int32_t width, int32_t height, const std::array<uint8_t, 768>& palette,
                     const std::vector<uint8_t>& indices, int32_t transparentKey)
{
    // The palette and then the opacity of the entries up to the key, the
    // rest opaque, as the desktop build writes them.
    std::array<uint8_t, 768 + 256> table{};
    std::copy(palette.begin(), palette.end(), table.begin());
    std::fill(table.begin() + 768, table.end(), 255);
    int alphaCount = 0;
    if (transparentKey >= 0 && transparentKey < 256) {
        table[768 + size_t(transparentKey)] = 0;
        alphaCount = transparentKey + 1;
    }
    write(path, width, height, 3, 1, indices, table.data(), alphaCount);
}

void writeRgbaPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    write(path, width, height, 6, 4, rgba);
}

void writeRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb)
{
    write(path, width, height, 2, 3, rgb);
}

}  // namespace io
