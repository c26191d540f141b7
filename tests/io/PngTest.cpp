/*
 * Writes small pictures with the indexed, RGBA and RGB PNG writers and reads them back, checking
 * what each read mode keeps, drops or fills in. KeepIndexed has to return the palette and indices
 * themselves, while Rgba and Rgb return plain pixel bytes. The later tests check how a refusal is
 * worded and that golden frames, decoded and encoded again, give the same file bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "IoTestWorld.h"
#include "picture/Png.h"

namespace {

TEST(Png, IndexedKeepsPaletteAndIndicesExactly)
{
    // Every index 0..255 once, over a palette whose entries are all distinct
    // and include duplicates of colour (entries 0 and 255 both black) that a
    // colour-based round trip would merge.
    const iotest::TempFolder folder;
    std::array<uint8_t, 768> palette{};
    for (size_t i = 1; i < 255; ++i) {
        palette[i * 3] = uint8_t(i);
        palette[i * 3 + 1] = uint8_t(255 - i);
        palette[i * 3 + 2] = uint8_t(i * 5);
    }
    std::vector<uint8_t> indices(256);
    for (size_t i = 0; i < indices.size(); ++i) {
        // 37 is odd, so it shares no factor with 256 and the products modulo 256 hit each index
        // once, out of order: i = 7 gives 259, stored as 3. The 256 indices fill the 32 x 8
        // picture exactly.
        indices[i] = uint8_t((i * 37) % 256);
    }
    io::writeIndexedPng(folder.file("i.png"), 32, 8, palette, indices, 0);
    const io::PngPicture read = io::readPng(folder.file("i.png"), io::PngRead::KeepIndexed);
    EXPECT_TRUE(read.indexed);
    EXPECT_EQ(read.width, 32);
    EXPECT_EQ(read.height, 8);
    // All 768 bytes must come back, so a palette cut short after its last coloured entry would
    // fail here.
    EXPECT_EQ(read.palette, std::vector<uint8_t>(palette.begin(), palette.end()));
    EXPECT_EQ(read.pixels, indices);
}

TEST(Png, IndexedReadAsRgbaShowsTheKeyTransparent)
{
    const iotest::TempFolder folder;
    std::array<uint8_t, 768> palette{};
    palette[3] = 200;  // entry 1 red
    palette[6] = 50;   // entry 2 dark red
    // The last argument is the key, the index that reads back transparent. Pixel 2 uses it: its
    // colour 50, 0, 0 survives and only its alpha becomes 0.
    io::writeIndexedPng(folder.file("k.png"), 2, 1, palette, {1, 2}, 2);
    const io::PngPicture read = io::readPng(folder.file("k.png"), io::PngRead::Rgba);
    EXPECT_FALSE(read.indexed);
    EXPECT_EQ(read.pixels, (std::vector<uint8_t>{200, 0, 0, 255, 50, 0, 0, 0}));
}

TEST(Png, RgbaAndRgbRoundTrip)
{
    const iotest::TempFolder folder;
    // The last pixel has alpha 0 but a colour, which must survive: 9, 8, 7 may not be cleared or
    // multiplied by alpha.
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 250, 251, 252, 253, 9, 8, 7, 0};
    io::writeRgbaPng(folder.file("a.png"), 3, 1, rgba);
    EXPECT_EQ(io::readPng(folder.file("a.png"), io::PngRead::Rgba).pixels, rgba);
    // Alpha is dropped, not blended in: 1, 2, 3 with alpha 4 stays 1, 2, 3.
    EXPECT_EQ(io::readPng(folder.file("a.png"), io::PngRead::Rgb).pixels,
              (std::vector<uint8_t>{1, 2, 3, 250, 251, 252, 9, 8, 7}));
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};
    io::writeRgbPng(folder.file("b.png"), 1, 2, rgb);
    const io::PngPicture read = io::readPng(folder.file("b.png"), io::PngRead::Rgb);
    EXPECT_EQ(read.width, 1);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, rgb);
    EXPECT_EQ(io::readPng(folder.file("b.png"), io::PngRead::Rgba).pixels,
              (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(Png, ErrorsNameTheFile)
{
    const iotest::TempFolder folder;
    EXPECT_THROW(io::readPng(folder.file("none.png"), io::PngRead::Rgb), io::PngError);
    try {
        // A 2 x 2 RGB picture needs 12 bytes, so 3 must be refused.
        io::writeRgbPng(folder.file("c.png"), 2, 2, {1, 2, 3});
        FAIL();
    } catch (const io::PngError& e) {
        EXPECT_NE(std::string(e.what()).find("c.png: 3 pixel bytes for a 2 x 2 picture"), std::string::npos) << e.what();
    }
}

// The golden frames were written by libpng with its defaults; written again
// from their pixels they come out byte for byte the same, on every system,
// so the pictures the tools write keep the bytes they always had.
TEST(Png, RewritingAGoldenFrameGivesItsBytes)
{
    const iotest::TempFolder folder;
    const auto bytesOf = [](const std::filesystem::path& file) {
        // Binary mode matters where text mode would translate line ends inside the PNG data.
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CORVANE_SOURCE_DIR) + "/tests/data/golden")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string golden = entry.path().string();
        const io::PngPicture picture = io::readPng(golden, io::PngRead::Rgb);
        io::writeRgbPng(folder.file("again.png"), picture.width, picture.height, picture.pixels);
        EXPECT_EQ(bytesOf(folder.file("again.png")), bytesOf(entry.path())) << golden;
        ++compared;
    }
    // Without this the test would pass when the folder holds no PNG at all; at least 11 must have
    // been compared.
    EXPECT_GT(compared, 10);
}

}  // namespace
