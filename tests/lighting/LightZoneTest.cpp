/*
 * Checks how a light zone divides its light: setWeights scales three weights into shares, a new
 * zone begins as pure ambient, and hasPointLights depends on both the stored lights and the point
 * share. The parameterised cases go through setWeights, while the hasPointLights test writes the
 * share directly to pin down the threshold. Each test builds its own zone, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include "lighting/LightZone.h"

namespace {

// Inputs a, b and c go to setWeights in that order; the other three are the expected shares. For
// 2, 1, 1 the sum is 4, giving 0.5, 0.25 and 0.25.
struct WeightCase {
    float a, b, c;
    float ambient, directional, point;
};

class LightZoneWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(LightZoneWeights, ScalesSharesToAddUpToOne)
{
    const WeightCase& w = GetParam();
    LightZone zone(3);
    zone.setWeights(w.a, w.b, w.c);
    EXPECT_FLOAT_EQ(zone.ambientWeight, w.ambient);
    EXPECT_FLOAT_EQ(zone.directionalWeight, w.directional);
    EXPECT_FLOAT_EQ(zone.pointWeight, w.point);
}

// A sum of 0.01 or less leaves pure ambient (no division by a near-zero sum).
INSTANTIATE_TEST_SUITE_P(Shares, LightZoneWeights,
                         ::testing::Values(WeightCase{2, 1, 1, 0.5f, 0.25f, 0.25f},
                                           WeightCase{1, 1, 2, 0.25f, 0.25f, 0.5f},
                                           WeightCase{0.5f, 0, 0.5f, 0.5f, 0, 0.5f},
                                           WeightCase{0, 0, 0, 1, 0, 0},
                                           WeightCase{0.004f, 0.003f, 0.003f, 1, 0, 0},
                                           WeightCase{0, 0, 0.02f, 0, 0, 1}));

TEST(LightZone, StartsPureAmbientWithTheFixedDirection)
{
    const LightZone zone(12);
    EXPECT_EQ(zone.id, 12);
    EXPECT_EQ(zone.ambientWeight, 1.0f);
    EXPECT_EQ(zone.directionalWeight, 0.0f);
    EXPECT_EQ(zone.pointWeight, 0.0f);
    // (1, 1, 0.5) has length 1.5.
    EXPECT_FLOAT_EQ(zone.direction.x, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(zone.direction.y, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(zone.direction.z, 0.5f / 1.5f);
    EXPECT_TRUE(zone.lights.empty());
}

TEST(LightZone, HasPointLightsNeedsALightAndAShareAboveATenth)
{
    LightZone zone(1);
    zone.pointWeight = 0.5f;
    EXPECT_FALSE(zone.hasPointLights()) << "no lights";

    zone.addLight(1.0f, 2.0f, 3.0f);
    // A light is present from here on, so only the share can make the answer false.
    zone.pointWeight = 0.05f;
    EXPECT_FALSE(zone.hasPointLights()) << "share 0.05";

    // 0.1f is 0.100000001 as a double: already above 0.1.
    zone.pointWeight = 0.1f;
    EXPECT_TRUE(zone.hasPointLights());
}

TEST(LightZone, AddLightAppendsInOrder)
{
    LightZone zone(1);
    zone.addLight(1.0f, 2.0f, 3.0f);
    zone.addLight(4.0f, 5.0f, 6.0f);
    // Stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(zone.lights.size(), 2u);
    EXPECT_EQ(zone.lights[0]->position.x, 1.0f);
    EXPECT_EQ(zone.lights[1]->position.z, 6.0f);
}

}  // namespace
