/*
 * Checks the pixel storage behind Image and Texture: the size allocated for each format, the width
 * shift, the reading of texture records, and the scrolling that rotates pixels in place.
 * hasPixels() ties these together, since an image whose size and storage disagree must count as
 * having nothing to draw or scroll. Record tests build their bytes with RecordBytes and watch
 * stdout for EOF, while scroll tests run on a virtual clock because a step is allowed only after
 * more than 10 ms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "RecordBytes.h"
#include "platform/Clock.h"
#include "world/DataInputStream.h"
#include "world/Texture.h"

using recordbytes::RecordBytes;

namespace {

// A shift of 5 stands for 2^5 = 32. The widths 16 and 1024 are powers of two as well, yet they
// give 0, so a zero shift means a width outside the five and not a width of 1.
TEST(Image, ShiftIsLog2OfTheFiveTileWidthsAndZeroOtherwise)
{
    const std::pair<int32_t, int32_t> table[] = {{32, 5}, {64, 6}, {128, 7}, {256, 8}, {512, 9},
                                                 {100, 0}, {16, 0}, {1024, 0}, {0, 0}};
    for (const auto& [width, shift] : table) {
        Image image;
        image.width = width;
        image.updateShift();
        EXPECT_EQ(image.shift, shift) << "width " << width;
    }
}

// A 4 by 3 image has 12 pixels: one byte each when palettised, three for Rgb, four for RgbMarker
// and Argb. Only the palettised format also gets a palette, 256 entries of 3 bytes.
TEST(Image, AllocateSizesStorageByFormat)
{
    const std::pair<int32_t, size_t> table[] = {{Image::Palettised, 12}, {Image::Rgb, 36},
                                                {Image::RgbMarker, 48}, {Image::Argb, 48}};
    for (const auto& [format, bytes] : table) {
        Image image;
        image.allocate(4, 3, format);
        EXPECT_EQ(image.pixels.size(), bytes) << "format " << format;
        EXPECT_EQ(image.palette.size(), format == Image::Palettised ? 768u : 0u);
        EXPECT_TRUE(image.hasPixels());
    }
}

TEST(Image, UnknownFormatHasNoStorageAndDoesNotScroll)
{
    platform::ScopedVirtualClock clock;
    Texture texture;
    texture.allocate(4, 2, 5);
    EXPECT_TRUE(texture.pixels.empty());
    EXPECT_FALSE(texture.hasPixels());
    texture.scroll(1);
    // The gate is not even reached: an image without pixels has nothing to step.
    EXPECT_EQ(texture.lastScrollTick, 0u);
}

TEST(Image, SizeWithoutItsStorageIsNotTrusted)
{
    Image image;
    image.allocate(4, 2, Image::Palettised);
    // Storage was sized for 4 * 2 = 8 bytes, but the fields now claim 4 * 3 = 12. Code that went
    // by width and height alone would run past the end of pixels.
    image.height = 3;  // as a failed reader could leave it
    EXPECT_FALSE(image.hasPixels());
}

TEST(Texture, RecordGivesPaletteTriplesFromThePlanes)
{
    RecordBytes record;
    record.i32(64).i32(2).i32(-1);
    // The file stores three planes of 256 bytes one after another, while memory holds them
    // interleaved by entry. Each plane follows a different formula so that a swap shows: entry 1
    // must come out as 1, 254, 84 at palette[3] to palette[5].
    std::vector<uint8_t> planes[3];
    for (int i = 0; i < 256; ++i) {
        planes[0].push_back(uint8_t(i));
        planes[1].push_back(uint8_t(255 - i));
        planes[2].push_back(uint8_t(i ^ 0x55));
    }
    record.raw(planes[0]).raw(planes[1]).raw(planes[2]);
    std::vector<uint8_t> pixels(128);
    std::iota(pixels.begin(), pixels.end(), uint8_t(0));
    // The 77 follows the last pixel; reading it back shows that the record took neither a byte too
    // few nor one too many.
    record.raw(pixels).i32(77);

    DataInputStream in(record.writeTemp().c_str());
    Texture texture;
    testing::internal::CaptureStdout();
    texture.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_TRUE(texture.complete);
    EXPECT_EQ(texture.format, Image::Palettised);
    EXPECT_EQ(texture.width, 64);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.shift, 6);
    EXPECT_EQ(texture.transparentKey, -1);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(texture.palette[size_t(3 * i)], planes[0][size_t(i)]) << i;
        ASSERT_EQ(texture.palette[size_t(3 * i + 1)], planes[1][size_t(i)]) << i;
        ASSERT_EQ(texture.palette[size_t(3 * i + 2)], planes[2][size_t(i)]) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(texture.pixels.begin(), texture.pixels.end()), pixels);
    EXPECT_EQ(in.readInt(), 77);  // exactly 780 + 128 bytes consumed
}

// A record's size is checked against the bytes left before anything is
// allocated; failing, it ends like a short read: "EOF", the stream at its end.
class TextureSizeRefused : public testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(TextureSizeRefused, FailsBeforeAllocatingAndLeavesTheStreamAtItsEnd)
{
    const auto [width, height] = GetParam();
    RecordBytes record;
    // After the 12-byte header come 768 palette bytes and 16 pixel bytes, so a record may claim at
    // most 16 pixels. All the sizes below fail that.
    record.i32(width).i32(height).i32(3).fill(768 + 16, 1);
    DataInputStream in(record.writeTemp().c_str());
    Texture texture;
    testing::internal::CaptureStdout();
    texture.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_FALSE(texture.complete);
    EXPECT_TRUE(texture.pixels.empty());
    EXPECT_TRUE(texture.palette.empty());
    EXPECT_FALSE(texture.hasPixels());
    EXPECT_EQ(in.remaining(), 0);
}

// 5 by 4 needs 20 bytes, just over the 16 present. The two huge sizes catch a product kept in 32
// bits: 2^30 * 2^30 would wrap to 0 and 0x7fffffff squared to 1, and both would seem to fit. The
// negative sizes give a product of -4, which a plain "not more than 16" test would let through.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureSizeRefused,
                         testing::Values(std::pair{5, 4}, std::pair{1000, 1000}, std::pair{1 << 30, 1 << 30},
                                         std::pair{0x7fffffff, 0x7fffffff}, std::pair{-1, 4}, std::pair{4, -1}));

// The counterpart of the refused sizes: 4 * 4 = 16 pixels with exactly 16 bytes left must be
// accepted, so the limit is inclusive.
TEST(Texture, RecordThatFitsExactlyIsComplete)
{
    RecordBytes record;
    record.texture(4, 4, 9, std::vector<uint8_t>(16, 2));
    DataInputStream in(record.writeTemp().c_str());
    Texture texture;
    texture.readFrom(in);
    EXPECT_TRUE(texture.complete);
    EXPECT_EQ(texture.transparentKey, 9);
    EXPECT_EQ(in.remaining(), 0);
}

TEST(Texture, RecordCutInItsHeaderPrintsEofAndIsIncomplete)
{
    RecordBytes record;
    // Width and height are there but the key is not: 8 of the header's 12 bytes.
    record.i32(4).i32(4);
    DataInputStream in(record.writeTemp().c_str());
    Texture texture;
    testing::internal::CaptureStdout();
    texture.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_FALSE(texture.complete);
}

// One scroll step on a small image. The pixels are listed row by row, so before and after both
// hold width * height values.
struct ScrollCase {
    int32_t direction;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
};

class TextureScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(TextureScroll, OneStepMovesThePixelsAsTheDirectionSays)
{
    const ScrollCase& c = GetParam();
    platform::ScopedVirtualClock clock;
    Texture texture;
    texture.allocate(c.width, c.height, Image::Palettised);
    // The new contents have the same length as the allocated storage, which keeps hasPixels()
    // true; with another length scroll would find nothing to step.
    texture.pixels.assign(c.before.begin(), c.before.end());
    // A uniform palette makes any stray write by scroll visible, as a step may touch the pixels
    // alone.
    texture.palette.assign(768, 42);
    texture.scroll(c.direction);
    EXPECT_EQ(std::vector<uint8_t>(texture.pixels.begin(), texture.pixels.end()), c.after);
    EXPECT_EQ(texture.palette, std::vector<uint8_t>(768, 42));
    // The gate restarts even for a direction that moves nothing.
    EXPECT_EQ(texture.lastScrollTick, platform::VirtualClock::startTick);
}

// Direction 1 rotates every row one pixel to the left and 2 one to the right, the pixel pushed out
// coming back at the other end. 3 and 4 move whole rows. With two rows, up and down look alike, so
// the three-row case is what fixes 3 as upward. 0 and 5 lie just outside the range and leave the
// pixels as they are.
INSTANTIATE_TEST_SUITE_P(
    Directions, TextureScroll,
    testing::Values(ScrollCase{1, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 1, 6, 7, 8, 5}},
                    ScrollCase{2, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 1, 2, 3, 8, 5, 6, 7}},
                    ScrollCase{3, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
                    ScrollCase{4, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
                    // Three rows: row 0 goes to the end, the others move up.
                    ScrollCase{3, 2, 3, {1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 1, 2}},
                    ScrollCase{0, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
                    ScrollCase{5, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}}));

TEST(Texture, ScrollUpMovesWholeRowsWiderThan512)
{
    platform::ScopedVirtualClock clock;
    Texture texture;
    texture.allocate(600, 2, Image::Palettised);
    // Each row is filled with a single value, so if only part of the 600 bytes moved, the counts
    // below would fall short of 600.
    std::fill(texture.pixels.begin(), texture.pixels.begin() + 600, uint8_t(1));
    std::fill(texture.pixels.begin() + 600, texture.pixels.end(), uint8_t(2));
    texture.scroll(3);
    EXPECT_EQ(std::count(texture.pixels.begin(), texture.pixels.begin() + 600, uint8_t(2)), 600);
    EXPECT_EQ(std::count(texture.pixels.begin() + 600, texture.pixels.end(), uint8_t(1)), 600);
}

TEST(Texture, ScrollStepsAtMostOncePerTenMilliseconds)
{
    platform::ScopedVirtualClock clock;
    Texture texture;
    texture.allocate(4, 2, Image::Palettised);
    texture.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    texture.scroll(1);
    clock->advance(5);
    texture.scroll(1);  // 5 ms later: gated
    EXPECT_EQ(texture.pixels, (decltype(texture.pixels){2, 3, 4, 1, 6, 7, 8, 5}));
    clock->advance(5);
    texture.scroll(1);  // exactly 10 ms: still gated
    EXPECT_EQ(texture.pixels, (decltype(texture.pixels){2, 3, 4, 1, 6, 7, 8, 5}));
    // The gated calls at 5 and 10 ms must not restart the interval. If they did, this call would
    // come 1 ms after the last one and stay gated.
    clock->advance(1);
    texture.scroll(1);  // 11 ms: moves
    EXPECT_EQ(texture.pixels, (decltype(texture.pixels){3, 4, 1, 2, 7, 8, 5, 6}));
}

TEST(Texture, ScrollGateSurvivesTickWrapAround)
{
    platform::ScopedVirtualClock clock;
    Texture texture;
    texture.allocate(4, 1, Image::Palettised);
    texture.pixels = {1, 2, 3, 4};
    texture.lastScrollTick = 0xFFFFFFF0u;
    // The elapsed time is an unsigned difference: 5 - 0xFFFFFFF0 wraps to 21, which is more than
    // 10. Comparing 5 with lastScrollTick + 10 = 0xFFFFFFFA instead would hold the texture still.
    clock->setTicks(5);  // 21 ms after the last step, across the wrap
    texture.scroll(1);
    EXPECT_EQ(texture.pixels, (decltype(texture.pixels){2, 3, 4, 1}));
}

}  // namespace
