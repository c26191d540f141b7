// Painted plans as worlds: zones, the portal pairs between them, a check
// without errors and a first frame with no pixel left undrawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"

namespace {

using Pairs = std::set<std::pair<int32_t, int32_t>>;

struct PlanCase {
    const char* name;
    std::vector<std::string> rows;
    size_t zones;
    Pairs portals;  // between zones (ids in reading order of the rooms' first pixels)
    bool sky;       // some portal leads into the sky
    bool indexed = false;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

// The zone whose floor lies under the middle of each cell (64 units, top row
// north), -1 where there is none: the plan the world draws.
std::vector<std::vector<int32_t>> floorZones(const io::WorldDescription& world, const std::vector<std::string>& rows)
{
    const double rowsCount = double(rows.size());
    std::vector<std::vector<int32_t>> zones(rows.size(), std::vector<int32_t>(rows[0].size(), -1));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const double x = double(c) * 64 + 32, z = (rowsCount - double(r)) * 64 - 32;
            for (const io::ZoneRecord& zone : world.zones) {
                for (const io::TileRecord& t : zone.tiles) {
                    if (t.type != 1) continue;
                    const double x0 = std::min(t.corners[0].x, t.corners[2].x), x1 = std::max(t.corners[0].x, t.corners[2].x);
                    const double z0 = std::min(t.corners[0].z, t.corners[2].z), z1 = std::max(t.corners[0].z, t.corners[2].z);
                    if (x > x0 && x < x1 && z > z0 && z < z1) {
                        EXPECT_EQ(zones[r][c], -1) << "two floors under cell " << c << ", " << r;
                        zones[r][c] = zone.id;
                    }
                }
            }
        }
    }
    return zones;
}

class PlanSketchCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanSketchCases, BuildsACleanWalkableWorld)
{
    const PlanCase& c = GetParam();
    iotest::TempFolder folder;
    const std::string plan = folder.file("plan.png");
    iotest::writePlan(plan, c.rows, c.indexed);
    const io::WorldDescription world = io::RoomLayoutBuilder::build(io::PlanSketch::read(plan, io::SketchLegend{}));
    EXPECT_EQ(world.zones.size(), c.zones);
    // Floors where the plan is painted, one zone per area of one colour.
    const auto zones = floorZones(world, c.rows);
    for (size_t r = 0; r < c.rows.size(); ++r) {
        for (size_t k = 0; k < c.rows[r].size(); ++k) {
            EXPECT_EQ(zones[r][k] == -1, c.rows[r][k] == '.') << "cell " << k << ", " << r;
            for (const auto& [nr, nk] : {std::pair{r + 1, k}, std::pair{r, k + 1}}) {
                if (nr >= c.rows.size() || nk >= c.rows[r].size() || c.rows[r][k] == '.' || c.rows[nr][nk] == '.') continue;
                EXPECT_EQ(zones[r][k] == zones[nr][nk], c.rows[r][k] == c.rows[nr][nk]) << "cells " << k << ", " << r;
            }
        }
    }
    EXPECT_EQ(iotest::portalPairs(world), c.portals);
    EXPECT_EQ(iotest::opensToSky(world), c.sky);
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
    EXPECT_EQ(world.camera.zone, 1);
    EXPECT_EQ(iotest::unpaintedPixels(world, folder.path.string()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanSketchCases,
    ::testing::Values(PlanCase{"OneRoom", {"....", ".RR.", ".RR.", "...."}, 1, {}, false},
                      PlanCase{"TwoRoomsSideBySide", {"RRRGGG", "RRRGGG"}, 2, {{1, 2}, {2, 1}}, false},
                      PlanCase{"LShapedRoom", {"R..", "R..", "RRR"}, 1, {}, false},
                      PlanCase{"Courtyard", {"RRBBB", "RRBBB", "RRBBB"}, 2, {{1, 2}, {2, 1}}, true},
                      // The camera starts in the courtyard: the sky fills what its walls leave.
                      PlanCase{"StartInACourtyard", {"BBBBBBBBBBBBRR", "BBBBBBBBBBBBRR", "BBBBBBBBBBBBRR"}, 2, {{1, 2}, {2, 1}}, true},
                      // Rooms meeting only at a corner share no edge: no opening.
                      PlanCase{"TouchingAtACornerOnly", {"RR..", "RR..", "..GG", "..GG"}, 2, {}, false},
                      PlanCase{"OnePixelCorridor", {"RR....GG", "RRYYYYGG", "RR....GG"}, 3,
                               {{1, 3}, {3, 1}, {2, 3}, {3, 2}}, false},
                      PlanCase{"PalettePng", {"RRRGGG", "RRRGGG"}, 2, {{1, 2}, {2, 1}}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The opening lies on the shared edge, centred, as wide as the edge up to the door width.
TEST(PlanSketch, OpeningIsCentredOnTheSharedEdge)
{
    iotest::TempFolder folder;
    const std::string plan = folder.file("plan.png");
    iotest::writePlan(plan, {"RG", "RG", "RG", "R."});
    const io::RoomLayout layout = io::PlanSketch::read(plan, io::SketchLegend{}, 64);
    ASSERT_EQ(layout.openings.size(), 1u);
    const io::FaceRect& r = layout.openings[0].rect;
    // The edge x = 64 runs from z = 64 to 256 (rows 0..2 of 4): 192 long, centre 160.
    EXPECT_EQ(r.facing, io::Facing::MinusX);
    EXPECT_EQ(r.plane, 64);
    EXPECT_EQ(r.a0, 96);
    EXPECT_EQ(r.a1, 224);
    EXPECT_EQ(r.b0, 0);
    EXPECT_EQ(r.b1, 128);
}

// The camera stands at the centre of the first room and looks along its longest free line.
TEST(PlanSketch, CameraStartsInTheFirstRoomFacingItsLongestLine)
{
    iotest::TempFolder folder;
    const std::string plan = folder.file("plan.png");
    iotest::writePlan(plan, {"..GG", "RRRR", "...."});
    const io::WorldDescription world = io::RoomLayoutBuilder::build(io::PlanSketch::read(plan, io::SketchLegend{}, 64));
    // Green is first in reading order; its centre cell is column 2 of row 0,
    // with one more green cell east of it.
    EXPECT_EQ(world.camera.zone, 1);
    EXPECT_EQ(world.camera.position, (std::array<double, 3>{160, 50, 160}));
    EXPECT_EQ(world.camera.direction, (std::array<double, 3>{1, 0, 0}));
}

struct RefusedPlan {
    const char* name;
    std::function<void(const std::string&)> write;
    const char* message;
};

void PrintTo(const RefusedPlan& c, std::ostream* out) { *out << c.name; }

class PlanSketchRefusals : public ::testing::TestWithParam<RefusedPlan> {};

TEST_P(PlanSketchRefusals, NameTheFileAndWhatIsWrongInOneLine)
{
    iotest::TempFolder folder;
    const std::string plan = folder.file("plan.png");
    GetParam().write(plan);
    iotest::expectRefusal([&] { io::PlanSketch::read(plan, io::SketchLegend{}); }, plan + ": ", GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanSketchRefusals,
    ::testing::Values(
        RefusedPlan{"NoRoom", [](const std::string& p) { iotest::writePlan(p, {"...", "..."}); }, "no room"},
        // Refused from the header: a plan of 257 rows is never read further.
        RefusedPlan{"OverTheLimit",
                    [](const std::string& p) { iotest::writePlan(p, std::vector<std::string>(257, "R")); },
                    "1 x 257 pixels; a plan is at most 256 x 256 cells"},
        RefusedPlan{"NotAPng", [](const std::string& p) { std::ofstream(p) << "RRGG\nRRGG\n"; }, "not a readable PNG"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
