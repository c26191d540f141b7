// The icon file read back as a reader of icon files reads it: the directory
// leads to one 32 x 32 bitmap whose rows run bottom first, and the mask says
// transparent exactly where the icon's alpha is 0.
#include <gtest/gtest.h>

#include "platform/IconFile.h"

namespace {

uint32_t read16(const std::vector<uint8_t>& bytes, size_t at) { return bytes.at(at) | uint32_t(bytes.at(at + 1)) << 8; }
uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) { return read16(bytes, at) | read16(bytes, at + 2) << 16; }

class IconFileTest : public testing::Test {
protected:
    const platform::IconPixels icon = platform::iconPixels();
    const std::vector<uint8_t> file = platform::iconFile(icon);
};

TEST_F(IconFileTest, DirectoryNamesOne32BitImageThatFillsTheRestOfTheFile)
{
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(read16(file, 0), 0u);
    EXPECT_EQ(read16(file, 2), 1u);   // an icon, not a cursor
    EXPECT_EQ(read16(file, 4), 1u);
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(read16(file, 12), 32u);
    const uint32_t bytes = read32(file, 14);
    const uint32_t offset = read32(file, 18);
    EXPECT_EQ(size_t(offset) + bytes, file.size());
    EXPECT_EQ(read32(file, offset), 40u);
    EXPECT_EQ(int32_t(read32(file, offset + 4)), 32);
    EXPECT_EQ(int32_t(read32(file, offset + 8)), 64);   // pixels and mask
    EXPECT_EQ(read16(file, offset + 14), 32u);
}

TEST_F(IconFileTest, PixelsRunBottomRowFirstAndTheMaskFollowsTheAlpha)
{
    const size_t pixels = read32(file, 18) + 40;
    const size_t mask = pixels + 32 * 32 * 4;
    ASSERT_EQ(file.size(), mask + 32 * 4);
    for (int y = 0; y < 32; ++y) {
        const int row = 31 - y;
        for (int x = 0; x < 32; ++x) {
            const uint32_t expected = icon[size_t(y * 32 + x)];
            ASSERT_EQ(read32(file, pixels + size_t(row * 32 + x) * 4), expected) << x << ", " << y;
            const bool masked = (file[mask + size_t(row) * 4 + size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
            EXPECT_EQ(masked, (expected >> 24) == 0) << x << ", " << y;
        }
    }
}

}  // namespace
