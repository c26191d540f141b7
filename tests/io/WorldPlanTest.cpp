#include <gtest/gtest.h>

#include <fstream>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "inspect/WorldPlan.h"
#include "worldfile/PaintedColours.h"
#include "worldgen/RoomWorld.h"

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

// The painted colours kept after the font come back as they went in; bytes
// of another kind there, or a block whose count passes its bytes, give none.
TEST(WorldPlan, PaintedColoursReadOnlyTheirOwnBlock)
{
    const io::PaintedColours::Colours colours = {{1, 0xc83c3c}, {2, 0x0000ff}, {-7, 0xffffff}};
    std::vector<uint8_t> bytes = io::PaintedColours::encode(colours);
    EXPECT_EQ(io::PaintedColours::decode(bytes), colours);
    bytes.pop_back();
    EXPECT_TRUE(io::PaintedColours::decode(bytes).empty());
    EXPECT_TRUE(io::PaintedColours::decode({'C', 'V', 'P', 'C', 0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 1, 1, 2, 3, 0}).empty());
    EXPECT_TRUE(io::PaintedColours::decode({'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}).empty());
}

// The pixels of the drawing's top half (above any legend row) of one colour.
size_t topHalfPixels(const io::PlanImage& plan, const std::vector<uint8_t>& wanted)
{
    size_t count = 0;
    for (int32_t row = 0; row < plan.height / 2; ++row) {
        for (int32_t column = 0; column < plan.width; ++column) count += pixel(plan, column, row) == wanted;
    }
    return count;
}

// A world made from a painted plan shows its rooms in the colours they were
// painted in, and a room open to the sky is hatched although the sky's id
// names no zone; a window onto the sky leaves its room roofed.
struct SkyCase {
    const char* name;
    std::vector<std::string> plan;  // letters of writePlan; empty: `rooms` instead
    const char* rooms;
    bool paintedRed;  // the top left room shows (200, 60, 60)
    bool hatched;     // something in the top half is open to the sky
};

class PlanOfAMadeWorld : public ::testing::TestWithParam<SkyCase> {};

TEST_P(PlanOfAMadeWorld, ShowsThePaintAndTheSky)
{
    const SkyCase& c = GetParam();
    const iotest::TempFolder folder;
    io::RoomWorld made;
    if (!c.plan.empty()) {
        iotest::writePlan(folder.file("plan.png"), c.plan);
        made = io::RoomWorld::fromPlan(folder.file("plan.png"), io::SketchLegend{}, 64);
    } else {
        std::ofstream(folder.file("rooms.json")) << c.rooms;
        made = io::RoomWorld::fromRooms(folder.file("rooms.json"));
    }
    ASSERT_FALSE(io::hasZone(made.world, made.world.skyBox.skyZoneId));
    const io::PlanImage plan = io::drawPlan(made.world);
    EXPECT_EQ(topHalfPixels(plan, {200, 60, 60}) > 0, c.paintedRed);
    EXPECT_EQ(topHalfPixels(plan, colour(io::planColour::SkyHatch)) > 0, c.hatched);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, PlanOfAMadeWorld,
    ::testing::Values(SkyCase{"PlanWithACourtyard", {"RRBB", "RRBB", "GG..", "GG.."}, "", true, true},
                      SkyCase{"PlanUnderRoofs", {"RRGG", "RRGG", "GG..", "GG.."}, "", true, false},
                      SkyCase{"RoomsWithAWindowOntoTheSky", {},
                              R"({"rooms": [{"name": "a", "position": [0, 0], "size": [256, 256]}],
                                  "windows": [{"room": "a", "wall": "north"}]})",
                              false, false},
                      SkyCase{"RoomsOpenToTheSky", {},
                              R"({"rooms": [{"name": "a", "position": [0, 0], "size": [256, 256], "open": true}]})",
                              false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
