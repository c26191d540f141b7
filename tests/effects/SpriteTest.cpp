/*
 * Checks how a sprite is read from a stream: width and height as 32-bit integers, then four bytes
 * per texel. Each test writes its bytes with ByteFile, reads them through a DataInputStream, then
 * looks at the sprite and at where the stream stands. A failed read does not throw here; it shows
 * in the printed text and in complete.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ByteFile.h"
#include "effects/Sprite.h"
#include "world/DataInputStream.h"

namespace {

TEST(Sprite, ReadsWidthHeightAndAlphaRedGreenBlueTexels)
{
    ByteFile file;
    file.int32(2).int32(1);
    // Two texels of four bytes, all different, so bytes swapped or dropped at the ends would show.
    for (uint8_t b = 1; b <= 8; ++b) {
        file.bytes.push_back(b);
    }
    // A marker behind the pixels: reading it back proves that exactly 8 pixel bytes were consumed.
    file.int32(99);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    Sprite sprite;
    testing::internal::CaptureStdout();
    sprite.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(sprite.complete);
    EXPECT_TRUE(sprite.hasPixels());
    EXPECT_EQ(sprite.format, Image::Argb);
    EXPECT_EQ(sprite.width, 2);
    EXPECT_EQ(sprite.height, 1);
    EXPECT_EQ(sprite.byteSize, 8);
    ASSERT_EQ(sprite.pixels.size(), 8u);
    EXPECT_EQ(sprite.pixels[0], 1);
    EXPECT_EQ(sprite.pixels[7], 8);
    EXPECT_EQ(in.readInt(), 99);
}

struct BadSize {
    const char* name;
    int32_t width;
    int32_t height;
};

// GoogleTest finds this by argument lookup and prints the case's name.
void PrintTo(const BadSize& c, std::ostream* out) { *out << c.name; }

class SpriteBadSize : public testing::TestWithParam<BadSize> {};

// Whatever the size fields say, nothing is allocated for pixels that are not
// in the file: "EOF", an empty sprite, the stream at its end as after a
// short read, so every later reader fails in step.
TEST_P(SpriteBadSize, FailsBeforeAllocatingAndLeavesTheStreamAtItsEnd)
{
    const BadSize& c = GetParam();
    ByteFile file;
    // Sixteen bytes hold four texels, so a size of 5 by 1, needing 20, is already too large.
    file.int32(c.width).int32(c.height).fill(16, 0xAB);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    Sprite sprite;
    testing::internal::CaptureStdout();
    sprite.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_FALSE(sprite.complete);
    EXPECT_FALSE(sprite.hasPixels());
    EXPECT_TRUE(sprite.pixels.empty());
    EXPECT_EQ(sprite.width, 0);
    EXPECT_EQ(sprite.height, 0);
    EXPECT_EQ(sprite.byteSize, 0);
}

// Checking the product alone is not enough: -4 * -1 gives four texels, exactly the 16 bytes
// present, and 1073741825 * 4 * 4 is 2^34 + 16, which is 16 in 32 bits.
INSTANTIATE_TEST_SUITE_P(Sizes, SpriteBadSize,
                         testing::Values(BadSize{"LargerThanTheFile", 1000, 1000}, BadSize{"OneTexelTooMany", 5, 1},
                                         BadSize{"NegativeWidth", -2, 2}, BadSize{"NegativeHeight", 2, -2},
                                         BadSize{"BothNegative", -4, -1},
                                         BadSize{"ByteCountOverflowsInt32", 50000, 50000},
                                         BadSize{"ProductWrapsToSixteenBytes", 1073741825, 4},
                                         // Caught by the undefined-behaviour sanitizer before the fix:
                                         // width * height * 4 left the int64 range.
                                         BadSize{"ByteCountBeyondInt64", 2147483647, 2147483647}),
                         [](const testing::TestParamInfo<BadSize>& info) { return info.param.name; });

TEST(Sprite, FileEndingInTheSizeFieldsPrintsEof)
{
    ByteFile file;
    // A whole width but only half of the height; the two leftover bytes must be consumed as well.
    file.int32(2).fill(2, 0);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    Sprite sprite;
    testing::internal::CaptureStdout();
    sprite.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_FALSE(sprite.complete);
    EXPECT_EQ(in.remaining(), 0);
}

// A width of 0 needs no pixel bytes, so the read succeeds. Code that draws must therefore ask
// hasPixels and not complete.
TEST(Sprite, EmptySpriteIsCompleteButHasNoPixelsToDraw)
{
    ByteFile file;
    file.int32(0).int32(7);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    Sprite sprite;
    sprite.readFrom(in);
    EXPECT_TRUE(sprite.complete);
    EXPECT_FALSE(sprite.hasPixels());
    EXPECT_EQ(in.remaining(), 0);
}

}  // namespace
