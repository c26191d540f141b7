/*
 * Checks how a light's strength falls with distance. The parameterized cases call setup before
 * asking for attenuation, because setup replaces the falloff a new light starts with; a separate
 * test pins that starting state.
 */
#include <gtest/gtest.h>

#include "lighting/LightPoint.h"

namespace {

struct FalloffCase {
    float nearValue;
    float distance;
    float expected;
    float tolerance;  // 0: exact
};

class LightPointFalloff : public ::testing::TestWithParam<FalloffCase> {};

// Range 200 throughout, as the light-map pass sets every light up. The curve
// is flat at nearValue up to 50 and passes through 0.1 at the range.
TEST_P(LightPointFalloff, FollowsTheCurveThroughNearValueAndRange)
{
    const FalloffCase& c = GetParam();
    // The position has no bearing on the result, since attenuation is handed the distance itself.
    LightPoint light(0.0f, 0.0f, 0.0f);
    light.setup(c.nearValue, 200.0f);
    // Exact equality suits rows on the flat part; most rows on the curve need room for rounding.
    if (c.tolerance == 0.0f) {
        EXPECT_EQ(light.attenuation(c.distance), c.expected);
    } else {
        EXPECT_NEAR(light.attenuation(c.distance), c.expected, c.tolerance);
    }
}

// For nearValue 0.5, 1 / (q d^2 + e) must be 0.5 at 50 and 0.1 at 200, so q = 8 / 37500 and e =
// 1.4667; at 100 that gives 1 / 3.6 = 0.2778. The range is no cutoff: 400 still yields 1 / 35.6 =
// 0.0281.
INSTANTIATE_TEST_SUITE_P(Curve, LightPointFalloff,
                         ::testing::Values(FalloffCase{0.5f, 0.0f, 0.5f, 0.0f}, FalloffCase{0.5f, 49.9f, 0.5f, 0.0f},
                                           FalloffCase{0.5f, 50.0f, 0.5f, 1e-6f},
                                           FalloffCase{0.5f, 100.0f, 0.2778f, 5e-5f},
                                           FalloffCase{0.5f, 150.0f, 0.1596f, 5e-5f},
                                           FalloffCase{0.5f, 200.0f, 0.1f, 1e-6f},
                                           FalloffCase{0.5f, 400.0f, 0.0281f, 5e-5f},
                                           FalloffCase{0.5f, 1000.0f, 0.0047f, 5e-5f},
                                           FalloffCase{1.0f, 10.0f, 1.0f, 0.0f}, FalloffCase{1.0f, 49.0f, 1.0f, 0.0f},
                                           FalloffCase{1.0f, 50.0f, 1.0f, 0.0f},
                                           FalloffCase{1.0f, 200.0f, 0.1f, 1e-6f}));

// Without any setup call, the constructor alone must leave a usable curve.
TEST(LightPoint, ConstructionSetsPositionAndPlaceholderFalloff)
{
    const LightPoint light(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(light.position.x, 1.0f);
    EXPECT_EQ(light.position.y, 2.0f);
    EXPECT_EQ(light.position.z, 3.0f);
    EXPECT_EQ(light.nearRadius, 50.0f);
    EXPECT_EQ(light.nearValue, 0.5f);
    EXPECT_EQ(light.range, 86.0f);
    // At the range the curve is 0.1 by construction.
    EXPECT_NEAR(light.attenuation(86.0f), 0.1f, 1e-6f);
}

}  // namespace
