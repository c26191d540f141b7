#include "worldfile/FontSheet.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace io {

namespace {

// Unicode code point drawn in each glyph cell; the fallback cell has none.
uint32_t codePointOf(int code) {
    static const uint32_t umlauts[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};
    if (code >= 128) return umlauts[code - 128];
    return uint32_t(code);
}

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One rendered glyph: its one-bit bitmap as bytes, where it sits relative to
// the pen on the baseline, and how far the pen moves.
struct Glyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> bits;  // rows * width, 1 where ink
};

Glyph render(FT_Face face, uint32_t codePoint) {
    Glyph g;
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = int(face->glyph->advance.x >> 6);
    g.bits.resize(size_t(g.width) * size_t(g.rows));
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x) {
            const uint8_t* row = bm.buffer + y * bm.pitch;
            bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
            g.bits[size_t(y) * size_t(g.width) + size_t(x)] = ink ? 1 : 0;
        }
    return g;
}

std::vector<Glyph> renderAll(FT_Face face, int pixelSize) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    std::vector<Glyph> glyphs(FontSheet::LastCode + 1);
    for (int code = FontSheet::FirstCode; code <= FontSheet::LastCode; ++code)
        if (code != FontSheet::FallbackCode) glyphs[size_t(code)] = render(face, codePointOf(code));
    return glyphs;
}

// The largest size at which every glyph, its shadow included, fits a cell
// above and below one common baseline. Returns the baseline row (the number
// of rows above it) through `baseline`.
std::vector<Glyph> fitToCells(FT_Face face, int& baseline) {
    for (int size = 16; size >= 6; --size) {
        std::vector<Glyph> glyphs = renderAll(face, size);
        int above = 0, below = 0, widest = 0;
        for (const Glyph& g : glyphs) {
            if (g.rows == 0) continue;
            above = std::max(above, g.top);
            below = std::max(below, g.rows - g.top);
            widest = std::max(widest, g.width);
        }
        if (above + below + 1 <= FontSheet::CellHeight && widest + 1 <= FontSheet::CellWidth) {
            baseline = above;
            return glyphs;
        }
    }
    throw std::runtime_error("font glyphs do not fit a 9 x 13 cell at any size");
}

class Sheet {
public:
    explicit Sheet(TextureRecord& t) : t(t) {}
    void put(int x, int y, uint8_t index) {
        if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
        t.pixels[size_t(y) * size_t(t.width) + size_t(x)] = index;
    }
    uint8_t at(int x, int y) const { return t.pixels[size_t(y) * size_t(t.width) + size_t(x)]; }

    // Ink at (x, y) relative to the cell's corner, with its shadow one texel
    // down and right wherever that is not ink itself.
    void ink(int code, int x, int y) {
        int cx = FontSheet::cellX(code), cy = FontSheet::cellY(code);
        put(cx + x, cy + y, FontSheet::Ink);
        if (at(cx + x + 1, cy + y + 1) != FontSheet::Ink) put(cx + x + 1, cy + y + 1, FontSheet::Shadow);
    }

private:
    TextureRecord& t;
};

void drawGlyph(Sheet& sheet, int code, const Glyph& g, int baseline) {
    // Centre the advance in the cell, leaving the last column for the shadow.
    int pen = (FontSheet::CellWidth - 1 - g.advance) / 2;
    int x0 = std::clamp(pen + g.left, 0, FontSheet::CellWidth - 1 - g.width);
    int y0 = baseline - g.top;
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.bits[size_t(y) * size_t(g.width) + size_t(x)]) sheet.ink(code, x0 + x, y0 + y);
}

// The fallback: a hollow box as tall as a capital letter.
void drawFallback(Sheet& sheet, const Glyph& capital, int baseline) {
    int top = baseline - capital.top, bottom = baseline - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x <= 6; ++x)
            if (y == top || y == bottom || x == 1 || x == 6) sheet.ink(FontSheet::FallbackCode, x, y);
}

}  // namespace

const char* FontSheet::defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; }

TextureRecord FontSheet::build(const std::string& fontPath) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) throw std::runtime_error("cannot start the FreeType library");
    Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontPath.c_str(), 0, &rawFace) != 0)
        throw std::runtime_error("cannot read the font file " + fontPath +
                                 " (DejaVu Sans Mono, Debian package fonts-dejavu-core)");
    Face face(rawFace);

    int baseline = 0;
    std::vector<Glyph> glyphs = fitToCells(face.get(), baseline);

    TextureRecord t;
    t.width = Width;
    t.height = Height;
    t.transparentKey = Transparent;
    t.pixels.assign(size_t(Width) * size_t(Height), Transparent);
    t.palette[3 * Transparent] = 255;  // magenta: never shown, but plain to see in a dump
    t.palette[3 * Transparent + 2] = 255;
    for (int c = 0; c < 3; ++c) t.palette[3 * Ink + size_t(c)] = 255;
    Sheet sheet(t);
    for (int code = FirstCode; code <= LastCode; ++code)
        if (code != FallbackCode) drawGlyph(sheet, code, glyphs[size_t(code)], baseline);
    drawFallback(sheet, glyphs['H'], baseline);
    return t;
}

}  // namespace io
