#include "FontRasteriser.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "worldfile/FontSheet.h"

namespace fonttest {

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
    std::vector<Glyph> glyphs(io::FontSheet::LastCode + 1);
    for (int code = io::FontSheet::FirstCode; code <= io::FontSheet::LastCode; ++code)
        if (code != io::FontSheet::FallbackCode) glyphs[size_t(code)] = render(face, codePointOf(code));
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
        if (above + below + 1 <= io::FontSheet::CellHeight && widest + 1 <= io::FontSheet::CellWidth) {
            baseline = above;
            return glyphs;
        }
    }
    throw std::runtime_error("font glyphs do not fit a 9 x 13 cell at any size");
}

// Ink at (x, y) relative to a glyph's cell, where it lies on the sheet.
void putInk(std::vector<uint8_t>& ink, int code, int x, int y) {
    const int sx = io::FontSheet::cellX(code) + x, sy = io::FontSheet::cellY(code) + y;
    if (sx < 0 || sy < 0 || sx >= io::FontSheet::Width || sy >= io::FontSheet::Height) return;
    ink[size_t(sy) * size_t(io::FontSheet::Width) + size_t(sx)] = 1;
}

void drawGlyph(std::vector<uint8_t>& ink, int code, const Glyph& g, int baseline) {
    // Centre the advance in the cell, leaving the last column for the shadow.
    int pen = (io::FontSheet::CellWidth - 1 - g.advance) / 2;
    int x0 = std::clamp(pen + g.left, 0, io::FontSheet::CellWidth - 1 - g.width);
    int y0 = baseline - g.top;
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.bits[size_t(y) * size_t(g.width) + size_t(x)]) putInk(ink, code, x0 + x, y0 + y);
}

// The fallback: a hollow box as tall as a capital letter.
void drawFallback(std::vector<uint8_t>& ink, const Glyph& capital, int baseline) {
    int top = baseline - capital.top, bottom = baseline - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x <= 6; ++x)
            if (y == top || y == bottom || x == 1 || x == 6) putInk(ink, io::FontSheet::FallbackCode, x, y);
}

}  // namespace

std::vector<uint8_t> rasteriseInk(const std::string& fontPath) {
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
    std::vector<uint8_t> ink(size_t(io::FontSheet::Width) * size_t(io::FontSheet::Height), 0);
    for (int code = io::FontSheet::FirstCode; code <= io::FontSheet::LastCode; ++code)
        if (code != io::FontSheet::FallbackCode) drawGlyph(ink, code, glyphs[size_t(code)], baseline);
    drawFallback(ink, glyphs['H'], baseline);
    return ink;
}

}  // namespace fonttest
