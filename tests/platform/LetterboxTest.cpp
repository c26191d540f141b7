/*
 * Checks platform::letterbox, the calculation of where a picture lands inside an area, against a
 * table of hand-computed rectangles. A single parameterised test runs once per row: it passes the
 * row's mode and sizes to the function and compares the returned rectangle field by field. The
 * rows share no state, so they can run in any order or alone.
 */
#include <gtest/gtest.h>

#include "platform/Letterbox.h"

namespace {

using platform::Rect;
using platform::ScaleMode;

struct LetterboxCase {
    // Becomes the last part of the test's name through the generator below the table, so it must
    // be unique there and hold only letters, digits and underscores.
    const char* name;
    ScaleMode mode;
    int32_t areaWidth, areaHeight;
    int32_t pictureWidth, pictureHeight;
    // Position and size inside the area. For Integer with 640 x 400 in 1920 x 1080, the width
    // allows 3 times and the height 2, so 2 wins: 1280 x 800, with (1920 - 1280) / 2 = 320 on the
    // left and (1080 - 800) / 2 = 140 above.
    Rect expected;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, PlacesThePictureCentredWithItsAspect)
{
    const LetterboxCase& c = GetParam();
    const Rect placed = platform::letterbox(c.mode, c.areaWidth, c.areaHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(placed.x, c.expected.x);
    EXPECT_EQ(placed.y, c.expected.y);
    EXPECT_EQ(placed.width, c.expected.width);
    EXPECT_EQ(placed.height, c.expected.height);
}

// Worked by hand: the side that limits first fills the area, the other one is
// the picture's aspect rounded to the nearest pixel, the bars split evenly
// (an odd pixel goes to the right or bottom bar).
INSTANTIATE_TEST_SUITE_P(
    Table, Letterbox,
    ::testing::Values(
        LetterboxCase{"FitFirstSizeIsOneToOne", ScaleMode::Fit, 640, 400, 640, 400, {0, 0, 640, 400}},
        LetterboxCase{"FitDoubleFillsExactly", ScaleMode::Fit, 1280, 800, 640, 400, {0, 0, 1280, 800}},
        LetterboxCase{"FitWideAreaBarsLeftAndRight", ScaleMode::Fit, 1920, 1080, 640, 400, {96, 0, 1728, 1080}},
        LetterboxCase{"FitSquareAreaBarsAboveAndBelow", ScaleMode::Fit, 800, 800, 640, 400, {0, 150, 800, 500}},
        LetterboxCase{"FitTallAreaSmallPicture", ScaleMode::Fit, 400, 1000, 320, 200, {0, 375, 400, 250}},
        LetterboxCase{"FitRoundsToTheNearestPixel", ScaleMode::Fit, 641, 401, 640, 400, {0, 0, 641, 401}},
        LetterboxCase{"FitShrinksALargerPicture", ScaleMode::Fit, 640, 400, 1280, 800, {0, 0, 640, 400}},
        LetterboxCase{"FitSmallerAreaShrinks", ScaleMode::Fit, 320, 240, 640, 400, {0, 20, 320, 200}},
        LetterboxCase{"FitHugeAreaStaysIn32Bits", ScaleMode::Fit, 30000, 30000, 7680, 4320, {0, 6562, 30000, 16875}},
        LetterboxCase{"IntegerTwiceInFullHd", ScaleMode::Integer, 1920, 1080, 640, 400, {320, 140, 1280, 800}},
        LetterboxCase{"IntegerOnePixelShortOfTwice", ScaleMode::Integer, 1279, 800, 640, 400, {319, 200, 640, 400}},
        LetterboxCase{"IntegerFirstSizeIsOneToOne", ScaleMode::Integer, 640, 400, 640, 400, {0, 0, 640, 400}},
        LetterboxCase{"IntegerBelowOneFallsBackToFit", ScaleMode::Integer, 500, 300, 640, 400, {10, 0, 480, 300}},
        LetterboxCase{"NoneCoversTheArea", ScaleMode::None, 1280, 800, 640, 436, {0, 0, 1280, 800}},
        LetterboxCase{"EmptyAreaGivesNothing", ScaleMode::Fit, 0, 400, 640, 400, {0, 0, 0, 0}},
        LetterboxCase{"EmptyPictureGivesNothing", ScaleMode::Integer, 640, 400, 640, 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<LetterboxCase>& info) { return std::string(info.param.name); });

}  // namespace
