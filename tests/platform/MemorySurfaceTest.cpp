/*
 * Checks drawing into a 32-bit pixel surface: bitmap copies, lines, clipping, resizing, and
 * drawing on pixels the caller owns. Bitmap tests build a picture whose colours encode their
 * position, draw it, then read every surface pixel back and compare it with the colour computed
 * from its coordinates. Line tests collect the black pixels into a set and compare that with the
 * exact pixels wanted, so extra pixels fail as well as lacking ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/MemorySurface.h"

namespace {

using platform::BitmapInfoHeader;
using platform::MemorySurface;

// A 24-bit bitmap whose every pixel names its column and row in all three
// channels, so a pixel landing in the wrong place or in the wrong channel
// order shows.
struct TestBitmap {
    // Value-initialised, so the header fields the constructor leaves alone are zero.
    BitmapInfoHeader header{};
    std::vector<uint8_t> bytes;

    TestBitmap(int32_t width, int32_t height, bool topDown)
    {
        header.size = 40;
        header.width = width;
        // The sign of the height carries the row order: negative means the first stored row is the
        // top one, positive that it is the bottom one.
        header.height = topDown ? -height : height;
        header.planes = 1;
        header.bitCount = 24;
        // Rows of a bitmap start on 4-byte boundaries, so the length is rounded up: 5 pixels give
        // (15 + 3) / 4 * 4 = 16 bytes.
        const int32_t stride = (width * 3 + 3) / 4 * 4;
        bytes.assign(size_t(stride * height), 0xEE);   // padding bytes must never show
        for (int32_t row = 0; row < height; ++row) {
            const int32_t storedRow = topDown ? row : height - 1 - row;
            for (int32_t column = 0; column < width; ++column) {
                uint8_t* pixel = &bytes[size_t(storedRow * stride + column * 3)];
                // The channels must stay below 256 to name a position uniquely. The widest bitmap
                // here has 9 columns, so blue ends at 81.
                pixel[0] = uint8_t(10 * column + 1);    // blue
                pixel[1] = uint8_t(20 * row + 2);       // green
                pixel[2] = uint8_t(100 + column + row); // red
            }
        }
    }

    // Takes the row counted from the top of the picture, whatever the stored order, and packs red,
    // green and blue from high to low with a zero top byte. Column 2, row 1 gives 103, 22, 21,
    // which is 0x671615.
    static uint32_t expected(int32_t column, int32_t row)
    {
        return uint32_t(100 + column + row) << 16 | uint32_t(20 * row + 2) << 8 | uint32_t(10 * column + 1);
    }
};

struct Placement {
    int32_t x;
    int32_t y;
};

class MemorySurfaceBlit : public ::testing::TestWithParam<Placement> {};

TEST_P(MemorySurfaceBlit, CopiesTheVisiblePartAndLeavesTheRestWhite)
{
    // 5 pixels wide: 15 bytes of pixels and one padding byte per row.
    const TestBitmap bitmap(5, 3, true);
    MemorySurface surface(6, 4);
    const Placement at = GetParam();
    surface.drawBitmap(at.x, at.y, bitmap.header, bitmap.bytes.data());
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const int32_t column = x - at.x;
            const int32_t row = y - at.y;
            // Maps the surface pixel back into the bitmap. Drawn at (-2, -1), the surface's (0, 0)
            // shows column 2, row 1, and only x 0 to 2 with y 0 to 1 are covered.
            const bool inside = column >= 0 && column < 5 && row >= 0 && row < 3;
            EXPECT_EQ(surface.pixel(x, y), inside ? TestBitmap::expected(column, row) : MemorySurface::White)
                << "at " << x << "," << y;
        }
    }
}

// Besides the fully visible case, these cut the bitmap at different edges. At (-5, 0) and (6, 4)
// it lies just outside and nothing may change; at (-4, 1) only its last column shows, at x = 0.
INSTANTIATE_TEST_SUITE_P(Origins, MemorySurfaceBlit,
                         ::testing::Values(Placement{0, 0}, Placement{-2, -1}, Placement{3, 2}, Placement{1, -2},
                                           Placement{-5, 0}, Placement{6, 4}, Placement{-4, 1}),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             // A test name cannot hold a minus sign, so negative numbers get an m
                             // in front: (-2, -1) becomes at_m2_m1.
                             auto coordinate = [](int32_t v) {
                                 std::string text = std::to_string(v < 0 ? -v : v);
                                 return v < 0 ? text.insert(0, 1, 'm') : text;
                             };
                             return "at_" + coordinate(info.param.x) + "_" + coordinate(info.param.y);
                         });

TEST(MemorySurface, BottomUpBitmapIsTurnedTheRightWayUp)
{
    const TestBitmap bitmap(3, 2, false);
    MemorySurface surface(3, 2);
    surface.drawBitmap(0, 0, bitmap.header, bitmap.bytes.data());
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(surface.pixel(x, y), TestBitmap::expected(x, y));
        }
    }
}

std::set<std::pair<int32_t, int32_t>> blackPixels(const MemorySurface& surface)
{
    std::set<std::pair<int32_t, int32_t>> black;
    for (int32_t y = 0; y < surface.height(); ++y) {
        for (int32_t x = 0; x < surface.width(); ++x) {
            if (surface.pixel(x, y) == MemorySurface::Black) {
                black.insert({x, y});
            }
        }
    }
    return black;
}

TEST(MemorySurface, ClosedOutlineSetsExactlyItsPerimeter)
{
    MemorySurface surface(7, 6);
    surface.moveTo(1, 1);
    surface.lineTo(5, 1);
    surface.lineTo(5, 4);
    surface.lineTo(1, 4);
    // Each line leaves out its end point, which the next line then sets as its start. This last
    // one returns to (1, 1), already set by the first, so the outline has no gap.
    surface.lineTo(1, 1);
    std::set<std::pair<int32_t, int32_t>> perimeter;
    // Corners are inserted twice, which a set ignores: 14 distinct pixels remain for a rectangle
    // of 5 x 4.
    for (int32_t x = 1; x <= 5; ++x) {
        perimeter.insert({x, 1});
        perimeter.insert({x, 4});
    }
    for (int32_t y = 1; y <= 4; ++y) {
        perimeter.insert({1, y});
        perimeter.insert({5, y});
    }
    EXPECT_EQ(blackPixels(surface), perimeter);
}

TEST(MemorySurface, LineLeavesOutItsEndPointAndIsClipped)
{
    MemorySurface surface(4, 4);
    surface.moveTo(0, 0);
    surface.lineTo(3, 3);
    EXPECT_EQ(blackPixels(surface), (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}}));

    // A line that starts outside sets only the pixels inside.
    MemorySurface clipped(4, 4);
    clipped.moveTo(-3, 2);
    clipped.lineTo(6, 2);
    EXPECT_EQ(blackPixels(clipped), (std::set<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
}

TEST(MemorySurface, ResizeErasesEverythingToTheBackground)
{
    const TestBitmap bitmap(2, 2, true);
    MemorySurface surface(2, 2);
    surface.drawBitmap(0, 0, bitmap.header, bitmap.bytes.data());
    surface.resize(3, 1);
    ASSERT_EQ(surface.width(), 3);
    ASSERT_EQ(surface.height(), 1);
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(surface.pixel(x, 0), MemorySurface::White);
    }
}

// Drawn in place on pixels of its own pitch (a window's), the surface
// writes its own width of each row and nothing of the rows' padding, and
// cannot be resized over them. 9 columns: two groups of four and one more.
TEST(MemorySurface, DrawsInPlaceOnPixelsItDoesNotOwn)
{
    constexpr int32_t width = 9;
    constexpr int32_t height = 3;
    constexpr int32_t rowPixels = 11;
    // Differs from white, black and every bitmap colour used here, whose red is at most 110, so a
    // write to the padding cannot go unnoticed.
    constexpr uint32_t untouched = 0xABCDEF;
    std::vector<uint32_t> pixels(size_t(rowPixels * height), untouched);
    // The pitch is given in bytes: 11 pixels of 4 bytes make 44, of which the surface may write
    // the first 36.
    MemorySurface surface = MemorySurface::over(pixels.data(), width, height, rowPixels * 4);
    ASSERT_EQ(surface.pitch(), rowPixels * 4);
    const TestBitmap bitmap(width, height, false);
    surface.drawBitmap(0, 0, bitmap.header, bitmap.bytes.data());
    surface.moveTo(0, height - 1);
    // The end point x = 9 is the first padding pixel. Since a line leaves out its end, columns 0
    // to 8 turn black and the padding stays.
    surface.lineTo(width, height - 1);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < rowPixels; ++x) {
            const uint32_t expected = x >= width ? untouched
                                      : y == height - 1 ? MemorySurface::Black
                                                        : TestBitmap::expected(x, y);
            EXPECT_EQ(pixels[size_t(y * rowPixels + x)], expected) << "at " << x << "," << y;
        }
    }
    // A refused resize must leave both the size and the pixel pointer as they were, still aimed at
    // the caller's vector.
    EXPECT_FALSE(surface.resize(4, 4));
    EXPECT_EQ(surface.width(), width);
    EXPECT_EQ(surface.data(), pixels.data());
}

}  // namespace
