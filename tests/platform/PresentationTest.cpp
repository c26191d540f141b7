/*
 * Checks how a picture is sized from the client area or a fixed size, where it is placed, and how
 * it is shown scaled on a screen surface. The client size and the scale mode are both kept between
 * calls, so the tests change one and look at what the other still determines. Two further tests
 * cover the surface operations underneath: a failed resize and scaled drawing with clipping.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/MemorySurface.h"
#include "platform/Presentation.h"

namespace {

using platform::MemorySurface;
using platform::Presentation;
using platform::ScaleMode;

TEST(Presentation, UnderNoneThePictureIsTheClientAreaWithinTheBound)
{
    Presentation presentation;
    presentation.clientResized(640, 436);
    EXPECT_EQ(presentation.picture().width(), 640);
    EXPECT_EQ(presentation.picture().height(), 436);
    // Another program can make the window any size: the picture keeps its
    // shape within 8192 on a side, and the screen shows it scaled.
    presentation.clientResized(30000, 3000);
    EXPECT_EQ(presentation.picture().width(), Presentation::MaxSide);
    // The longer side is cut to 8192 and the other follows in proportion: 3000 * 8192 / 30000 =
    // 819.2, rounded to 819.
    EXPECT_EQ(presentation.picture().height(), 819);
    EXPECT_EQ(presentation.placement(30000, 3000), (platform::Rect{0, 0, 30000, 3000}));
}

TEST(Presentation, AScaledPictureKeepsItsSizeWhateverTheClient)
{
    Presentation presentation;
    presentation.clientResized(1280, 800);
    presentation.setMode(ScaleMode::Fit, 320, 200);
    presentation.clientResized(1000, 1000);
    EXPECT_EQ(presentation.picture().width(), 320);
    EXPECT_EQ(presentation.picture().height(), 200);
    // The width limits: 1000 * 200 / 320 = 625 high, leaving 375 rows, of which 187 go above and
    // 188 below.
    EXPECT_EQ(presentation.placement(1000, 1000), (platform::Rect{0, 187, 1000, 625}));
    presentation.setMode(ScaleMode::None, 0, 0);   // back to the client's own size
    // The client size given while Fit was active is remembered, so None yields 1000 and not the
    // earlier 1280.
    EXPECT_EQ(presentation.picture().width(), 1000);
}

TEST(Presentation, ShowsThePictureScaledNearestOnBlack)
{
    Presentation presentation;
    presentation.setMode(ScaleMode::Integer, 2, 1);
    presentation.picture().fill(0x102030);
    presentation.picture().moveTo(1, 0);
    presentation.picture().lineTo(2, 0);   // the right pixel black
    MemorySurface screen(7, 3);
    presentation.showOn(screen);
    // 3 times fits: 6 x 3 at (0, 0), the odd column a bar on the right.
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(screen.pixel(x, y), x < 3 ? 0x102030u : MemorySurface::Black) << x << ", " << y;
        }
    }
}

TEST(MemorySurface, AResizeBeyondMemoryKeepsTheLastGoodSizeAndPixels)
{
    MemorySurface surface(4, 3, 0x123456);
    // The byte count is far beyond 32 bits, so the request has to fail without giving up the old
    // pixels first.
    EXPECT_FALSE(surface.resize(INT32_MAX, INT32_MAX));
    EXPECT_EQ(surface.width(), 4);
    EXPECT_EQ(surface.height(), 3);
    EXPECT_EQ(surface.pixel(3, 2), 0x123456u);
}

TEST(MemorySurface, DrawScaledTakesThePixelUnderEachTargetCentreAndClips)
{
    MemorySurface source(2, 2, 0);
    source.fill(0x0000FF);
    source.moveTo(0, 0);
    source.lineTo(1, 0);   // top-left black
    MemorySurface target(5, 5, 0xFFFFFF);
    // Each source pixel covers 2 x 2 target pixels. Target x = -1 and 0 both show source column 0,
    // so after clipping the black pixel is one column wide and two rows high.
    target.drawScaled(source, {-1, 1, 4, 4});   // the left column falls off
    const uint32_t expected[5][5] = {
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {0x000000, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {0x000000, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {0x0000FF, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {0x0000FF, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
    };
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(target.pixel(x, y), expected[y][x]) << x << ", " << y;
        }
    }
}

}  // namespace
