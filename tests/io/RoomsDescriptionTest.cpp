// Worlds from a list of rooms: the example of docs/world-format.md, and
// descriptions refused in one line naming the field.

#include <gtest/gtest.h>

#include <fstream>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"

namespace {

// The expected numbers describe the example file itself, so editing that file means updating them
// here. Hall, study and yard have the ids 1, 2 and 3; the hall is joined to both others, while
// study and yard share no portal.
TEST(RoomsDescription, TheDocumentedExampleIsACleanWorld)
{
    // Only the rendered world file goes in here; the description is read from the source tree.
    iotest::TempFolder folder;
    const io::WorldDescription world = io::RoomLayoutBuilder::build(
        io::RoomsDescription::read(std::string(CORVANE_SOURCE_DIR) + "/docs/examples/rooms.json"));
    ASSERT_EQ(world.zones.size(), 3u);  // hall, study, yard
    EXPECT_EQ(iotest::portalPairs(world), (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {1, 3}, {3, 1}}));
    EXPECT_TRUE(iotest::opensToSky(world));  // the yard, and the study's window
    EXPECT_EQ(world.animations.size(), 2u);  // the study's door
    EXPECT_EQ(world.systems.size(), 2u);
    EXPECT_EQ(world.camera.zone, 1);
    EXPECT_EQ(world.camera.position, (std::array<double, 3>{192, 50, 96}));
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
    EXPECT_EQ(iotest::unpaintedPixels(world, folder.path.string()), 0u);
}

// Takes the description through a real file, as the reader accepts only a path. The folder is
// removed on return, which is fine because the world is returned by value and reading has ended by
// then.
io::WorldDescription roomsWorld(const std::string& json)
{
    iotest::TempFolder folder;
    const std::string path = folder.file("rooms.json");
    // The stream is a temporary: it is closed, and its text flushed, at the end of this statement,
    // before the file is read.
    std::ofstream(path) << json;
    return io::RoomLayoutBuilder::build(io::RoomsDescription::read(path));
}

// A window in a wall that another room lies behind would show the sky the
// other room's wall hides: it looks into that room instead, through a
// portal pair, and both rooms' walls have the hole.
TEST(RoomsDescription, AWindowInASharedWallLooksIntoTheNextRoom)
{
    // Room a ends and room b begins at x = 256 over the same full length, so the window lies
    // wholly on shared wall. No opening is listed: both portals of the pair come from the window
    // alone.
    const io::WorldDescription world = roomsWorld(R"({"rooms": [
        { "name": "a", "position": [0, 0], "size": [256, 256] },
        { "name": "b", "position": [256, 0], "size": [256, 256] } ],
        "windows": [ { "room": "a", "wall": "east" } ]})");
    EXPECT_EQ(iotest::portalPairs(world), (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}}));
    EXPECT_FALSE(iotest::opensToSky(world));
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
}

// Without a position the camera would start at the room's centre, inside
// the fire placed there by default: it stands half way between the room's
// first particle system and the wall behind, looking at it.
struct CameraCase {
    const char* name;
    const char* room;    // the first room's fields after its name and position
    const char* camera;  // the camera object
    double x, z, dx, dz;
};

void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }

class CameraStart : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraStart, LooksAtTheRoomsParticles)
{
    const CameraCase& c = GetParam();
    const io::WorldDescription world = roomsWorld(std::string(R"({"rooms": [{ "name": "a", "position": [0, 0], )") +
                                                  c.room + "}], \"camera\": " + c.camera + "}");
    EXPECT_EQ(world.camera.zone, 1);
    EXPECT_EQ(world.camera.position[0], c.x);
    EXPECT_EQ(world.camera.position[2], c.z);
    EXPECT_EQ(world.camera.direction[0], c.dx);
    EXPECT_EQ(world.camera.direction[2], c.dz);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CameraStart,
    ::testing::Values(
        CameraCase{"DeepRoomWithAFire", R"("size": [256, 512], "particles": [{"type": "fire"}])", "{}", 128, 128, 0, 1},
        CameraCase{"WideRoomWithAFire", R"("size": [512, 256], "particles": [{"type": "fire"}])", "{}", 128, 128, 1, 0},
        CameraCase{"PlacedFountainSeenFromTheNorth",
                   R"("size": [256, 512], "particles": [{"type": "fountain", "position": [64, 40, 400]}])",
                   R"({"direction": [0, -1]})", 64, 456, 0, -1},
        CameraCase{"NoParticlesTheCentre", R"("size": [256, 512])", "{}", 128, 256, 0, 1},
        CameraCase{"APositionGivenIsKept", R"("size": [256, 512], "particles": [{"type": "fire"}])",
                   R"({"position": [200, 300]})", 200, 300, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second room's floor height, the first being at 0, and how many lines tallSteps must return
// for it.
struct StepCase {
    double floorB;
    size_t warnings;
};

// The camera cannot walk a floor step of its eye height (50) or more, up or
// down: such a step between joined rooms is named, and the world is still
// built clean.
TEST(RoomsDescription, FloorStepsTheCameraCannotWalkAreNamed)
{
    // 49 and 50 pin the limit from both sides: 49 passes in silence, 50 is already named. -64
    // shows that a step down counts by its size.
    for (const StepCase c : {StepCase{0, 0}, StepCase{49, 0}, StepCase{50, 1}, StepCase{-64, 1}}) {
        iotest::TempFolder folder;
        const std::string path = folder.file("rooms.json");
        // The opening must fit under the lower ceiling in every row. With the floor at 50 it
        // reaches from 50 to 114, below the first room's default ceiling of 160; with the floor at
        // -64 it stands on the first room's floor and reaches 64.
        std::ofstream(path) << R"({"rooms": [ { "name": "low", "position": [0, 0], "size": [256, 256] },
            { "name": "high", "position": [256, 0], "size": [256, 256], "floorHeight": )"
                            << c.floorB << R"(, "ceilingHeight": 300 } ],
            "openings": [ { "between": ["low", "high"], "height": 64 } ]})";
        const io::RoomLayout layout = io::RoomsDescription::read(path);
        // The opening stands on the higher floor: its edge meets the lower
        // room's walls without a sliver of wall that has no plane.
        EXPECT_EQ(iotest::errorFindings(io::RoomLayoutBuilder::build(layout)), std::vector<std::string>{});
        const std::vector<std::string> lines = io::RoomLayoutBuilder::tallSteps(layout);
        // Has to be an ASSERT: with too few lines, lines[0] below would read past the end of the
        // vector.
        ASSERT_EQ(lines.size(), c.warnings) << "floor " << c.floorB;
        if (c.warnings == 0) continue;
        // The text stops before the second height, which differs from row to row. The rooms keep
        // their order whichever is higher: in the -64 row "low" is the upper room and still comes
        // first.
        EXPECT_NE(lines[0].find("low (floor 0) and high (floor "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("cannot walk up it, and floats when it walks down"), std::string::npos) << lines[0];
    }
}

// One refused description: `field` must follow the path in the message, and `what` must occur
// somewhere in it. For a syntax error there is no field to name, so `field` holds "not valid JSON"
// instead.
struct BadRooms {
    const char* name;
    const char* json;
    const char* field;
    const char* what;
};

// GoogleTest finds this through the argument's namespace and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const BadRooms& c, std::ostream* out) { *out << c.name; }

class BadRoomDescriptions : public ::testing::TestWithParam<BadRooms> {};

// Two rooms sharing the whole wall at x = 256, from 0 to 256. It is a bare member without the
// outer braces, so a row puts "{" before it and its own members and "}" after it; the compiler
// joins the adjacent literals into one string.
#define TWO_ROOMS                                                                          \
    R"("rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256] },)"               \
    R"(           { "name": "b", "position": [256, 0], "size": [256, 256] } ])"

// Only the reader runs here, so each of these mistakes has to be caught before a world is built.
TEST_P(BadRoomDescriptions, GiveOneLineNamingTheField)
{
    iotest::TempFolder folder;
    const std::string path = folder.file("rooms.json");
    std::ofstream(path) << GetParam().json;
    iotest::expectRefusal([&] { io::RoomsDescription::read(path); }, path + ": " + GetParam().field + ": ",
                          GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, BadRoomDescriptions,
    ::testing::Values(
        BadRooms{"NoRooms", R"({"rooms": []})", "rooms", "no room"},
        BadRooms{"TrailingComma", R"({"rooms": [1,]})", "line 1, column 14",
                 "not valid JSON: a comma before ']' has nothing after it"},
        BadRooms{"Overlapping",
                 R"({"rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256] },
                               { "name": "b", "position": [128, 0], "size": [256, 256] } ]})",
                 "rooms[1]", "overlaps rooms[0] (a)"},
        BadRooms{"NoSharedWall",
                 R"({"rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256] },
                               { "name": "b", "position": [300, 0], "size": [256, 256] } ],
                    "openings": [ { "between": ["a", "b"] } ]})",
                 "openings[0].between", "share no wall"},
        BadRooms{"UnknownRoom", "{" TWO_ROOMS R"(, "openings": [ { "between": ["a", "c"] } ]})",
                 "openings[0].between[1]", "\"c\" is the name of no room"},
        BadRooms{"OpeningBeyondTheWall", "{" TWO_ROOMS R"(, "openings": [ { "between": ["a", "b"], "at": 250 } ]})",
                 "openings[0]", "does not fit the wall from 0 to 256"},
        BadRooms{"DoorTallerThanTheRoom", "{" TWO_ROOMS R"(, "openings": [ { "between": ["a", "b"], "height": 200 } ]})",
                 "openings[0].height", "does not fit below the lower ceiling (160)"},
        BadRooms{"WindowOnNoWall", "{" TWO_ROOMS R"(, "windows": [ { "room": "a", "wall": "up" } ]})",
                 "windows[0].wall", "not north, south, east or west"},
        BadRooms{"WindowPartlyOnASharedWall",
                 R"({"rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256] },
                               { "name": "b", "position": [256, 0], "size": [256, 128] } ],
                    "windows": [ { "room": "a", "wall": "east" } ]})",
                 "windows[0]", "lies partly on the wall shared with room \"b\" (from 0 to 128)"},
        BadRooms{"WindowAboveTheNeighboursCeiling",
                 R"({"rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256] },
                               { "name": "b", "position": [256, 0], "size": [256, 256], "ceilingHeight": 100 } ],
                    "windows": [ { "room": "a", "wall": "east" } ]})",
                 "windows[0]", "from 48 to 112 looks into room \"b\", whose floor (0) and ceiling (100)"},
        BadRooms{"CeilingBelowTheFloor",
                 R"({"rooms": [ { "name": "a", "position": [0, 0], "size": [256, 256], "ceilingHeight": -10 } ]})",
                 "rooms[0].ceilingHeight", "-10 is not above the floor (floorHeight 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
