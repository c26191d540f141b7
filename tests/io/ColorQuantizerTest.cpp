#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "picture/ColorQuantizer.h"

namespace {

std::vector<uint8_t> colourAt(const io::ColorQuantizer::Result& q, size_t pixel)
{
    const uint8_t* c = &q.palette[size_t(q.indices[pixel]) * 3];
    return {c[0], c[1], c[2]};
}

TEST(ColorQuantizer, KeepsAFewColoursExactly)
{
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 300; ++i) {
        const int k = (i * 7) % 256;  // 256 distinct colours, some pixels twice
        rgb.insert(rgb.end(), {uint8_t(k), uint8_t(255 - k), uint8_t(k / 2)});
    }
    const io::ColorQuantizer::Result q = io::ColorQuantizer::quantize(rgb, 256);
    EXPECT_EQ(q.palette.size(), 256u * 3);
    for (size_t p = 0; p < 300; ++p) {
        EXPECT_EQ(colourAt(q, p), std::vector<uint8_t>(&rgb[p * 3], &rgb[p * 3 + 3])) << p;
    }
}

// A 64 x 64 picture of 4096 colours: red along x, green along y (steps of 4),
// blue fixed. Cut into 256 boxes, each holds about 16 colours, a box some
// 4 x 4 steps (16 levels) wide: every colour lies within 16 levels of its entry
// per channel on a balanced cut; 24 leaves room for uneven medians.
std::vector<uint8_t> gradient()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            rgb.insert(rgb.end(), {uint8_t(x * 4), uint8_t(y * 4), 128});
        }
    }
    return rgb;
}

TEST(ColorQuantizer, StaysCloseOnAGradient)
{
    const std::vector<uint8_t> rgb = gradient();
    const io::ColorQuantizer::Result q = io::ColorQuantizer::quantize(rgb, 256);
    EXPECT_LE(q.palette.size(), 256u * 3);
    int worst = 0;
    double squared = 0;
    for (size_t p = 0; p < rgb.size() / 3; ++p) {
        const std::vector<uint8_t> c = colourAt(q, p);
        for (int ch = 0; ch < 3; ++ch) {
            const int d = std::abs(int(c[size_t(ch)]) - int(rgb[p * 3 + size_t(ch)]));
            worst = std::max(worst, d);
            squared += d * d;
        }
    }
    EXPECT_LE(worst, 24);
    // A uniform error over a 16-level box has a mean square of 16^2/12 per channel.
    EXPECT_LE(squared / double(rgb.size() / 3), 2 * 16.0 * 16.0 / 12.0 * 1.5);
}

TEST(ColorQuantizer, IsDeterministicAndHonoursTheLimit)
{
    const std::vector<uint8_t> rgb = gradient();
    const io::ColorQuantizer::Result a = io::ColorQuantizer::quantize(rgb, 255);
    const io::ColorQuantizer::Result b = io::ColorQuantizer::quantize(rgb, 255);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.palette.size(), 255u * 3);
    EXPECT_EQ(*std::max_element(a.indices.begin(), a.indices.end()), 254);
    EXPECT_EQ(io::ColorQuantizer::quantize(rgb, 1).palette, (std::vector<uint8_t>{126, 126, 128}));  // the mean
}

}  // namespace
