#include <gtest/gtest.h>

#include "IoTestWorld.h"
#include "inspect/WorldPlan.h"

namespace {

std::vector<uint8_t> pixel(const io::PlanImage& plan, int32_t column, int32_t row)
{
    const uint8_t* p = &plan.rgb[(size_t(row) * size_t(plan.width) + size_t(column)) * 3];
    return {p[0], p[1], p[2]};
}

std::vector<uint8_t> colour(const uint8_t c[3]) { return {c[0], c[1], c[2]}; }

TEST(WorldPlan, PlacesWhatTheWorldHolds)
{
    // cleanWorld spans x 0..128, z 0..64: the longer side is scaled to
    // 1024 - 2 * 16 pixels, 7.75 per unit; column = 16 + 7.75 x, row = 528 - 16 - 7.75 z.
    const io::PlanImage plan = io::drawPlan(iotest::cleanWorld());
    ASSERT_EQ(plan.width, 1024);
    ASSERT_GT(plan.height, 528);  // the drawing's 528 rows, then the legend
    uint8_t zone0[3], zone1[3];
    io::planColour::zone(0, zone0);
    io::planColour::zone(1, zone1);
    EXPECT_EQ(pixel(plan, 140, 140), colour(zone0));                     // (16, 48): zone 1's floor
    EXPECT_EQ(pixel(plan, 760, 140), colour(zone1));                     // (96, 48): zone 2's floor ...
    EXPECT_EQ(pixel(plan, 757, 140), colour(io::planColour::SkyHatch));  // ... hatched: it is the sky zone
    EXPECT_EQ(pixel(plan, 512, 264), colour(io::planColour::Portal));    // x = 64: the portal pair
    EXPECT_EQ(pixel(plan, 264, 512), colour(io::planColour::Wall));      // z = 0: zone 1's wall
    EXPECT_EQ(pixel(plan, 140, 388), colour(io::planColour::Light));     // the light at (16, 16)
    EXPECT_EQ(pixel(plan, 388, 388), colour(io::planColour::System));    // the particle system at (48, 16)
    EXPECT_EQ(pixel(plan, 264, 264), colour(io::planColour::Camera));    // the camera at (32, 32) ...
    EXPECT_EQ(pixel(plan, 264, 244), colour(io::planColour::Direction)); // ... looking along +z, up the picture
    EXPECT_EQ(pixel(plan, 5, 5), colour(io::planColour::Background));
}

TEST(WorldPlan, SurvivesValuesNoHonestWorldHas)
{
    io::WorldDescription world = iotest::cleanWorld();
    world.zones[0].tiles[0].corners[0].x = 1.0 / 0.0;
    world.zones[0].tiles[1].corners[2].z = 1e300;
    world.camera.direction = {0, 0, 0};
    const io::PlanImage plan = io::drawPlan(world, {256, {}});
    EXPECT_LE(plan.width, 560);  // the legend needs 560
    EXPECT_LE(plan.height, 256 + 80);  // and the legend's rows
    EXPECT_EQ(plan.rgb.size(), size_t(plan.width) * size_t(plan.height) * 3);
}

}  // namespace
