#include "render/TextMapper.h"

#include <cstring>

#include "world/DataInputStream.h"

namespace {

TextMapper* singleInstance = nullptr;

// Above this width each glyph texel becomes a square of pixels.
constexpr int32_t widthPerScale = 1280;
// Font sheet layout: 16 cells per row, cell rows 17 texels apart starting 7
// texels down.
constexpr int32_t gridColumns = 16;
constexpr int32_t cellRowPitch = 17;
constexpr int32_t cellTop = 7;
constexpr int32_t firstGlyph = 32;
constexpr int32_t unknownGlyph = 127;

}  // namespace

TextMapper* TextMapper::instance()
{
    if (!singleInstance) {
        singleInstance = new TextMapper();
    }
    return singleInstance;
}

TextMapper::~TextMapper()
{
    font.release();
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

void TextMapper::readFont(DataInputStream& in) { font.readFrom(in); }

// Windows-1252 bytes: printable ASCII as itself, the German letters in the
// cells after it, everything else the replacement glyph.
int32_t TextMapper::glyphCode(uint8_t byte)
{
    switch (byte) {
    case 0xC4:
        return 128;
    case 0xD6:
        return 129;
    case 0xDC:
        return 130;
    case 0xE4:
        return 131;
    case 0xF6:
        return 132;
    case 0xFC:
        return 133;
    case 0xDF:
        return 134;
    default:
        return byte >= 0x20 && byte <= 0x7F ? byte : unknownGlyph;
    }
}

int32_t TextMapper::glyphScale(int32_t frameWidth) { return frameWidth > 0 ? 1 + (frameWidth - 1) / widthPerScale : 1; }

// One texel per pixel (a square of glyphScale pixels on large frames), no
// blending, no depth: the key colour is left out. Glyph texels beyond the font
// sheet and pixels beyond the frame are not drawn; the line is not wrapped.
FrameArea TextMapper::drawText(uint8_t* frameBuffer, int32_t frameWidth, int32_t frameHeight, int32_t pitch,
                          const char* s, int32_t x, int32_t y)
{
    const int32_t key = font.transparentKey;
    if (!frameBuffer || !s || s[0] == '\0' || pitch < 3 * int64_t(frameWidth)) {
        return {};
    }
    // A font that failed to read has no texels to copy.
    if (font.format != Image::Palettised || !font.hasPixels()) {
        return {};
    }
    const int64_t scale = glyphScale(frameWidth);
    const int64_t glyphs = int64_t(std::strlen(s));
    const FrameArea written = {
        Stretch::within(int64_t(y) * scale, (int64_t(y) + glyphHeight) * scale, frameHeight),
        Stretch::within(int64_t(x) * scale, (int64_t(x) + int64_t(glyphWidth) * glyphs) * scale, frameWidth)};
    for (int64_t i = 0; s[i] != '\0'; ++i) {
        const int64_t left = (int64_t(x) + int64_t(glyphWidth) * i) * scale;
        // Every later glyph lies further right.
        if (left >= frameWidth) {
            break;
        }
        const int32_t cell = glyphCode(uint8_t(s[i])) - firstGlyph;
        const int32_t cx = (cell % gridColumns) * glyphWidth;
        const int32_t cy = (cell / gridColumns) * cellRowPitch + cellTop;
        for (int64_t dy = 0; dy < glyphHeight * scale && cy + dy / scale < font.height; ++dy) {
            const int64_t row = int64_t(y) * scale + dy;
            if (row < 0 || row >= frameHeight) {
                continue;
            }
            const uint8_t* texels = font.pixels.data() + size_t(cy + dy / scale) * size_t(font.width);
            for (int64_t dx = 0; dx < glyphWidth * scale && cx + dx / scale < font.width; ++dx) {
                const int64_t column = left + dx;
                const uint8_t index = texels[cx + dx / scale];
                if (column < 0 || column >= frameWidth || index == key) {
                    continue;
                }
                const uint8_t* colour = font.palette.data() + 3 * size_t(index);
                uint8_t* pixel = frameBuffer + row * pitch + 3 * column;
                pixel[0] = colour[2];
                pixel[1] = colour[1];
                pixel[2] = colour[0];
            }
        }
    }
    return written;
}
