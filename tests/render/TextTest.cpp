/*
 * Checks glyph lookup, glyph scaling and line drawing pixel by pixel, and how a text keeps its
 * string and position. The drawing tests load a synthetic font sheet into the mapper, draw into a
 * guarded canvas and compare the bytes with a picture that expectedFrame works out independently
 * from the same fontTexel formula. The mapper comes from instance(), so each drawing test loads
 * the font it needs first instead of relying on the sheet an earlier case left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "RenderFixtures.h"
#include "render/Text.h"
#include "render/TextMapper.h"

namespace {

using namespace renderfixture;

constexpr int32_t FrameW = 640;
constexpr int32_t FrameH = 400;

TEST(TextMapper, GlyphCodes)
{
    const struct {
        uint8_t byte;
        int32_t glyph;
    } cases[] = {{0xC4, 128}, {0xD6, 129}, {0xDC, 130}, {0xE4, 131}, {0xF6, 132}, {0xFC, 133}, {0xDF, 134},
                 {' ', 32},   {'p', 112},  {0x7F, 127}, {'\t', 127}, {'\n', 127}, {0x01, 127}, {0x80, 127},
                 {0xC5, 127}, {0xFF, 127}};
    // The byte is printed as an int because a uint8_t would be streamed as a character.
    for (const auto& k : cases) {
        EXPECT_EQ(TextMapper::glyphCode(k.byte), k.glyph) << int(k.byte);
    }
}

// What the frame should hold after drawing s at (x, y): each glyph's 9 x 13
// cell texels, key texels and everything else left as it was, nothing beyond
// the frame or the font sheet.
std::vector<uint8_t> expectedFrame(const char* s, int32_t x, int32_t y, int32_t fontW, int32_t fontH,
                                   int32_t frameW = FrameW, int32_t frameH = FrameH)
{
    std::vector<uint8_t> frame(size_t(3 * frameW * frameH), background);
    for (int i = 0; s[i] != '\0'; ++i) {
        // Cells start at glyph 32, the space. The cast keeps bytes such as 0xC4 positive where
        // char is signed. That byte gives glyph 128, cell 96, so column 0 of cell row 6 with its
        // top at 6 * 17 + 7 = 109; its 13 rows end exactly at a sheet height of 122.
        const int cell = TextMapper::glyphCode(uint8_t(s[i])) - 32;
        const int cx = (cell % 16) * 9;
        const int cy = (cell / 16) * 17 + 7;
        for (int dy = 0; dy < 13; ++dy) {
            for (int dx = 0; dx < 9; ++dx) {
                // Every byte advances by 9 pixels, tab and newline included, so the line never
                // wraps.
                const int column = x + 9 * i + dx;
                const int row = y + dy;
                const int index = fontTexel(cell, dx, dy);
                // Clipping is decided per texel, so a glyph across a border keeps its visible
                // part: "AB" at x = 630 shows A in columns 630 to 638 and just the first column of
                // B at 639.
                if (cx + dx >= fontW || cy + dy >= fontH || column < 0 || column >= frameW || row < 0 ||
                    row >= frameH || index == 0) {
                    continue;
                }
                expectedColour(index, frame.data() + 3 * size_t(row * frameW + column));
            }
        }
    }
    return frame;
}

struct DrawCase {
    const char* name;
    const char* text;
    int32_t x;
    int32_t y;
    int32_t fontW;
    int32_t fontH;
    // Lower bound on drawn pixels, so that a case can't pass by comparing two blank frames.
    int minimumPixels;
};

TEST(TextMapper, DrawsGlyphCellsWithinFontAndFrame)
{
    // A hex escape takes in every hex digit after it; "\xC4pfel" works because p is not one.
    const DrawCase cases[] = {
        // 0xC4 0x70 0x66 0x65 0x6C: glyphs 128, 112, 102, 101, 108, 9 pixels apart.
        {"Äpfel", "\xC4pfel", 10, 10, 144, 122, 150},
        {"tab, newline and 0x80 as glyph 127", "\t\n\x80", 100, 50, 144, 122, 80},
        // Only the first cell row fits, and only its top 8 texel rows; cell 11
        // ('+') has just its first column inside the sheet; 'A' is outside.
        {"small font sheet", "!+A", 20, 30, 100, 15, 8},
        {"past the right and bottom border", "AB", 630, 395, 144, 122, 20},
        {"before the left and top border", "AB", -5, -3, 144, 122, 40},
        {"a long line is cut at the border", "0123456789012345678901234567890123456789012345678901234567890123456789xyz",
         10, 10, 144, 122, 2000},
    };
    for (const DrawCase& k : cases) {
        TextMapper* mapper = TextMapper::instance();
        loadFont(mapper->font, k.fontW, k.fontH);
        Canvas c(FrameW, FrameH);
        mapper->drawText(c.frame(), FrameW, FrameH, 3 * FrameW, k.text, k.x, k.y);
        const std::vector<uint8_t> want = expectedFrame(k.text, k.x, k.y, k.fontW, k.fontH);
        EXPECT_EQ(std::memcmp(c.frame(), want.data(), want.size()), 0) << k.name;
        // The comparison above covers the frame alone; the guards reveal writes before or after
        // it, and in the depth store.
        EXPECT_TRUE(c.guardsIntact()) << k.name;
        int changed = 0;
        for (size_t i = 0; i < want.size(); i += 3) {
            // Blue and green are enough: blue equals the background 7 only for index 82 and green
            // only for index 248, so no palette colour matches in both.
            changed += want[i] != background || want[i + 1] != background;
        }
        EXPECT_GE(changed, k.minimumPixels) << k.name;
    }
}

TEST(TextMapper, GlyphsGrowByAWholeFactorAbove1280Wide)
{
    // The expected factors are the width divided by 1280, rounded up: 1280 gives 1, 1284 already
    // 2, and 2560 still 2.
    const struct {
        int32_t width;
        int32_t scale;
    } cases[] = {{320, 1}, {640, 1}, {1280, 1}, {1284, 2}, {1920, 2}, {2560, 2}, {3840, 3}, {7680, 6}};
    for (const auto& k : cases) {
        EXPECT_EQ(TextMapper::glyphScale(k.width), k.scale) << k.width;
    }
}

// On a 1920 x 1200 frame (factor 2) every pixel is the pixel of a 960 x 600
// drawing at half its column and row: glyphs, key texels and the position
// all doubled, the border still respected.
TEST(TextMapper, AScaledLineIsTheUnscaledOneWithEachPixelDoubled)
{
    constexpr int32_t bigW = 1920;
    constexpr int32_t bigH = 1200;
    // Positions are in unscaled units. The second leaves 5 columns and 5 rows of the 960 x 600
    // picture, so the first glyph is cut at both borders after doubling.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{955, 595}}) {
        TextMapper* mapper = TextMapper::instance();
        loadFont(mapper->font, 144, 122);
        Canvas c(bigW, bigH);
        mapper->drawText(c.frame(), bigW, bigH, 3 * bigW, "Ag!", x, y);
        EXPECT_TRUE(c.guardsIntact());
        const std::vector<uint8_t> small = expectedFrame("Ag!", x, y, 144, 122, bigW / 2, bigH / 2);
        int mismatches = 0;
        for (int32_t row = 0; row < bigH; ++row) {
            for (int32_t column = 0; column < bigW; ++column) {
                const uint8_t* got = c.frame() + 3 * size_t(row * bigW + column);
                // Integer division maps each 2 x 2 block to one small pixel: columns 20 and 21
                // both read column 10.
                const uint8_t* want = small.data() + 3 * size_t((row / 2) * (bigW / 2) + column / 2);
                mismatches += std::memcmp(got, want, 3) != 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << x << "," << y;
    }
}

TEST(TextMapper, FontWithoutPixelsDrawsNothing)
{
    TextMapper* mapper = TextMapper::instance();
    loadFont(mapper->font, 144, 122);
    // Only the texels go; the key and the complete flag set by loadFont stay, so the empty pixel
    // array alone has to stop the drawing.
    mapper->font.pixels.clear();
    Canvas c(FrameW, FrameH);
    mapper->drawText(c.frame(), FrameW, FrameH, 3 * FrameW, "Hello", 10, 10);
    const std::vector<uint8_t> blank(size_t(3 * FrameW * FrameH), background);
    EXPECT_EQ(std::memcmp(c.frame(), blank.data(), blank.size()), 0);
}

TEST(Text, SetTextKeepsOrGrowsTheBufferAndResetsThePosition)
{
    Text t;
    EXPECT_EQ(t.string(), nullptr);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.capacity, 0);
    t.setText(nullptr);
    EXPECT_EQ(t.string(), nullptr);

    t.setText("hello");
    EXPECT_STREQ(t.string(), "hello");
    // Capacity counts characters without the terminating zero.
    EXPECT_EQ(t.capacity, 5);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 10);

    // Kept to show that a shorter string reuses the same buffer; it is not compared again once the
    // longer line needs more room.
    const char* buffer = t.string();
    t.x = 50;
    t.y = 60;
    t.setText("hi");
    EXPECT_EQ(t.string(), buffer);
    EXPECT_STREQ(t.string(), "hi");
    EXPECT_EQ(t.capacity, 5);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 10);

    t.setText("a longer line");
    EXPECT_STREQ(t.string(), "a longer line");
    EXPECT_EQ(t.capacity, 13);

    t.x = 3;
    // A null string changes nothing: the old text stays, and so does the position, which any other
    // call puts back to (10, 10).
    t.setText(nullptr);
    EXPECT_STREQ(t.string(), "a longer line");
    EXPECT_EQ(t.x, 3);
}

}  // namespace
