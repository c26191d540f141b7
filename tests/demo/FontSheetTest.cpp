#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "FontRasteriser.h"
#include "worldfile/FontSheet.h"

namespace {

// The built-in rows in the form of FontSheet_ink.cpp, from the given ink.
std::string inkSource(const std::vector<uint8_t>& ink)
{
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_DIR) / "src/worldfile/FontSheet_ink.cpp");
    std::string line, head, tail;
    bool inRows = false, pastRows = false;
    while (std::getline(in, line)) {
        if (!inRows && !pastRows) {
            head += line + "\n";
            inRows = line.find("InkRows[") != std::string::npos;
        } else if (inRows && line.rfind("};", 0) == 0) {
            inRows = false;
            pastRows = true;
            tail += line + "\n";
        } else if (pastRows) {
            tail += line + "\n";
        }
    }
    std::string rows;
    for (int y = 0; y < io::FontSheet::Height; ++y) {
        rows += "    \"";
        for (int x = 0; x < io::FontSheet::Width; ++x) {
            rows += ink[size_t(y) * size_t(io::FontSheet::Width) + size_t(x)] ? '#' : '.';
        }
        rows += "\",\n";
    }
    return head + rows + tail;
}

// Every platform draws the built-in sheet; it must stay what the font gives
// where the font is there to ask.
TEST(FontSheet, TheBuiltInSheetIsTheFontRasterised)
{
    if (!std::filesystem::exists(fonttest::DefaultFontPath)) {
        GTEST_SKIP() << fonttest::DefaultFontPath << " is not installed";
    }
    const std::vector<uint8_t> ink = fonttest::rasteriseInk();
    if (std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr) {
        const std::string source = inkSource(ink);
        std::ofstream(std::filesystem::path(CORVANE_SOURCE_DIR) / "src/worldfile/FontSheet_ink.cpp") << source;
    }
    const io::TextureRecord drawn = io::FontSheet::fromInk(ink);
    const io::TextureRecord builtIn = io::FontSheet::build();
    EXPECT_EQ(builtIn.pixels, drawn.pixels);
    EXPECT_EQ(builtIn.palette, drawn.palette);
    EXPECT_EQ(builtIn.transparentKey, drawn.transparentKey);
}

// Ink casts a shadow one down and right, never over ink, and not past the
// sheet's edge.
TEST(FontSheet, InkCastsItsShadowDownAndRightExceptOntoInk)
{
    std::vector<uint8_t> ink(size_t(io::FontSheet::Width) * size_t(io::FontSheet::Height), 0);
    const auto at = [](int x, int y) { return size_t(y) * size_t(io::FontSheet::Width) + size_t(x); };
    ink[at(10, 10)] = 1;
    ink[at(11, 11)] = 1;                                             // the diagonal's shadow falls on ink
    ink[at(io::FontSheet::Width - 1, io::FontSheet::Height - 1)] = 1;   // its shadow would be off the sheet
    const io::TextureRecord sheet = io::FontSheet::fromInk(ink);
    EXPECT_EQ(sheet.pixels[at(10, 10)], io::FontSheet::Ink);
    EXPECT_EQ(sheet.pixels[at(11, 11)], io::FontSheet::Ink);
    EXPECT_EQ(sheet.pixels[at(12, 12)], io::FontSheet::Shadow);
    EXPECT_EQ(sheet.pixels[at(11, 10)], io::FontSheet::Transparent);
    EXPECT_EQ(sheet.pixels[at(0, 0)], io::FontSheet::Transparent);
    EXPECT_EQ(sheet.palette[3 * io::FontSheet::Ink], 255);
}

TEST(FontSheet, AMissingFontFileIsNamedInTheError)
{
    try {
        fonttest::rasteriseInk("/nonexistent/NoSuchFont.ttf");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
    }
}

}  // namespace
