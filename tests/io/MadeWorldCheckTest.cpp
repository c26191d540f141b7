// Every kind of portal and door that sketch and rooms make, built and
// checked: check finds no error in a world the tools made (a false alarm
// tells a world maker to reverse a portal that draws correctly).

#include <gtest/gtest.h>

#include <fstream>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"
#include "worldgen/SketchLegend.h"

namespace {

// Rows of a plan in the letters of iotest::writePlan: R #c83c3c, G #3ca03c,
// Y #dcc83c, P #965ac8, D #f08c14, B the courtyard.
struct SketchCase {
    const char* name;
    std::vector<std::string> rows;
    const char* legend;  // empty: the default legend
    int32_t cell;
};

std::vector<std::string> checkerboard(int side)
{
    std::vector<std::string> rows(size_t(side), std::string(size_t(side), 'R'));
    for (int z = 0; z < side; ++z) {
        for (int x = (z + 1) % 2; x < side; x += 2) {
            rows[size_t(z)][size_t(x)] = 'D';
        }
    }
    return rows;
}

// Each cell painted as factor x factor pixels.
std::vector<std::string> enlarged(const std::vector<std::string>& rows, size_t factor)
{
    std::vector<std::string> painted;
    for (const std::string& row : rows) {
        std::string wide;
        for (char cell : row) wide += std::string(factor, cell);
        painted.insert(painted.end(), factor, wide);
    }
    return painted;
}

constexpr const char* bothDoors = R"({"colours": {"#c83c3c": {"door": true}, "#f08c14": {"door": true}}})";

// Door leaves stand 1 unit outside the zone: in a checkerboard of door
// colours every room has doors on all sides, which once misled the vote on
// its portals' facing.
const SketchCase sketchCases[] = {
    // Rooms of one pixel would be refused as specks: 2 x 2 pixels of 32 units.
    {"checkerboard of openings", enlarged(checkerboard(6), 2), "", 32},
    {"checkerboard of doors", checkerboard(6), bothDoors, 64},
    {"checkerboard of doors cell 8", checkerboard(6), bothDoors, 8},
    {"checkerboard of doors cell 100", checkerboard(6), bothDoors, 100},
    {"checkerboard of doors cell 1024", checkerboard(3), bothDoors, 1024},
    {"one door colour", checkerboard(6), R"({"colours": {"#f08c14": {"door": true}}})", 64},
    {"door corridor narrowest", {"RDDY", "RR.Y"}, R"({"doorWidth": 16, "doorHeight": 16,
        "colours": {"#f08c14": {"door": true}}})", 64},
    {"door corridor fractional", {"RDDY", "RR.Y"}, R"({"doorWidth": 100.5, "doorHeight": 90.0625,
        "colours": {"#f08c14": {"door": true}}})", 64},
    {"door corridor default", {"RDDY", "RR.Y"}, R"({"colours": {"#f08c14": {"door": true}}})", 200},
    {"door corridor widest", {"RDDY", "RR.Y"}, R"({"doorWidth": 512, "doorHeight": 512,
        "colours": {"#f08c14": {"door": true, "ceilingHeight": 600}}})", 1024},
    {"courtyard", {"RRBB", "GGBB", "..YY"}, "", 64},
    {"door onto the courtyard", {"RDB", "R.B"}, R"({"colours": {"#f08c14": {"door": true}}})", 64},
    {"floor steps", {"RGYP", "RGYP"}, R"({"colours": {"#3ca03c": {"floorHeight": 20},
        "#dcc83c": {"floorHeight": 45.5, "ceilingHeight": 220}, "#965ac8": {"floorHeight": 120, "ceilingHeight": 300}}})",
     64},
    {"door up a step", {"RDY"}, R"({"colours": {"#f08c14": {"door": true, "floorHeight": 16},
        "#dcc83c": {"floorHeight": 32}}})", 64},
    {"rooms around rock", {"RRRR", "R..G", "RRGG"}, "", 64},
};

void PrintTo(const SketchCase& c, std::ostream* os) { *os << c.name; }

class MadeSketchCheck : public ::testing::TestWithParam<SketchCase> {};

TEST_P(MadeSketchCheck, HasNoError)
{
    iotest::TempFolder folder;
    iotest::writePlan(folder.file("plan.png"), GetParam().rows);
    io::SketchLegend legend;
    if (*GetParam().legend) {
        std::ofstream(folder.file("legend.json")) << GetParam().legend;
        legend = io::SketchLegend::read(folder.file("legend.json"));
    }
    const io::WorldDescription world =
        io::RoomLayoutBuilder::build(io::PlanSketch::read(folder.file("plan.png"), legend, GetParam().cell));
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, MadeSketchCheck, ::testing::ValuesIn(sketchCases), iotest::RowName());

struct RoomsCase {
    const char* name;
    const char* openings;  // between the rooms "a" (west) and "b" (east), with the windows
    const char* roomB;     // the east room's fields after its position and size
};

const RoomsCase roomsCases[] = {
    {"open passage", R"("openings": [{"between": ["a", "b"]}])", ""},
    {"door", R"("openings": [{"between": ["a", "b"], "door": true}])", ""},
    {"fractional door", R"("openings": [{"between": ["a", "b"], "door": true, "width": 100.5, "height": 99.25}])",
     ""},
    {"door beside the wall's end", R"("openings": [{"between": ["a", "b"], "door": true, "width": 64, "at": 32}])",
     ""},
    {"window onto the sky", R"("openings": [{"between": ["a", "b"]}],
        "windows": [{"room": "a", "wall": "west"}, {"room": "b", "wall": "north", "width": 100.5}])", ""},
    {"window into the room behind", R"("windows": [{"room": "a", "wall": "east", "bottom": 40, "top": 120}])", ""},
    {"courtyard", R"("openings": [{"between": ["a", "b"]}])", R"(, "open": true)"},
    {"door onto a courtyard", R"("openings": [{"between": ["a", "b"], "door": true}])", R"(, "open": true)"},
    {"floor step", R"("openings": [{"between": ["a", "b"], "door": true}])", R"(, "floorHeight": 30.5)"},
    {"tall step", R"("openings": [{"between": ["a", "b"]}])", R"(, "floorHeight": 80, "ceilingHeight": 300)"},
};

void PrintTo(const RoomsCase& c, std::ostream* os) { *os << c.name; }

class MadeRoomsCheck : public ::testing::TestWithParam<RoomsCase> {};

TEST_P(MadeRoomsCheck, HasNoError)
{
    iotest::TempFolder folder;
    std::ofstream(folder.file("rooms.json"))
        << R"({"rooms": [{"name": "a", "position": [0, 0], "size": [256, 256]},)"
        << R"({"name": "b", "position": [256, 0], "size": [256, 256])" << GetParam().roomB << "}], "
        << GetParam().openings << "}";
    const io::WorldDescription world =
        io::RoomLayoutBuilder::build(io::RoomsDescription::read(folder.file("rooms.json")));
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, MadeRoomsCheck, ::testing::ValuesIn(roomsCases), iotest::RowName());

}  // namespace
