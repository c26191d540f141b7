// A legend gives a plan's colours heights, textures, lights, particles and
// doors; a wrong one is refused in one line naming the field.

#include <gtest/gtest.h>

#include <fstream>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "picture/Png.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"

namespace {

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the caller reads it. The folder must outlive the use of the returned path.
std::string writeLegend(const iotest::TempFolder& folder, const std::string& json)
{
    const std::string path = folder.file("legend.json");
    std::ofstream(path) << json;
    return path;
}

// One refused legend. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct BadLegend {
    const char* name;
    const char* json;
    const char* field;  // the field the line names
    const char* what;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadLegend& c, std::ostream* out) { *out << c.name; }

class BadLegends : public ::testing::TestWithParam<BadLegend> {};

TEST_P(BadLegends, GiveOneLineNamingTheField)
{
    iotest::TempFolder folder;
    const std::string path = writeLegend(folder, GetParam().json);
    // The message must begin with path, field and colon, as in "legend.json: doorWidth: " after
    // the folder, and hold the expected words somewhere after or within that.
    iotest::expectRefusal([&] { io::SketchLegend::read(path); }, path + ": " + GetParam().field + ": ",
                          GetParam().what);
}

// The field is not always one the legend wrote: with only floorHeight 200 given, the default
// ceiling of 160 is too low, and ceilingHeight is named. Colour keys are echoed as written, so
// "#FFFFFF" stays in capitals. "celing" must stay misspelt, since the case depends on a name the
// reader does not know.
INSTANTIATE_TEST_SUITE_P(
    Legends, BadLegends,
    ::testing::Values(
        BadLegend{"UnknownColourFormat", R"({"colours": {"red": {}}})", "colours[\"red\"]", "not a colour"},
        BadLegend{"ShortColour", R"({"colours": {"#f80": {}}})", "colours[\"#f80\"]", "\"#rrggbb\""},
        BadLegend{"MissingPng", R"({"colours": {"#ff0000": {"walls": "missing.png"}}})",
                  "colours[\"#ff0000\"].walls", "missing.png: cannot open"},
        BadLegend{"NotATexture", R"({"colours": {"#ff0000": {"floor": "marble"}}})", "colours[\"#ff0000\"].floor",
                  "neither a built-in texture"},
        BadLegend{"CeilingBelowTheFloor", R"({"colours": {"#ff0000": {"floorHeight": 100, "ceilingHeight": 50}}})",
                  "colours[\"#ff0000\"].ceilingHeight", "50 is not above the floor (floorHeight 100)"},
        BadLegend{"FloorAboveTheDefaultCeiling", R"({"colours": {"#ff0000": {"floorHeight": 200}}})",
                  "colours[\"#ff0000\"].ceilingHeight", "160 is not above the floor (floorHeight 200)"},
        BadLegend{"UnknownField", R"({"colours": {"#ff0000": {"celing": "wood"}}})", "colours[\"#ff0000\"]",
                  "unknown field \"celing\""},
        BadLegend{"UnknownParticle", R"({"colours": {"#ff0000": {"particles": [{"type": "rain"}]}}})",
                  "colours[\"#ff0000\"].particles[0].type", "is not one of ember, fire"},
        BadLegend{"WhiteIsRock", R"({"colours": {"#FFFFFF": {}}})", "colours[\"#FFFFFF\"]", "solid rock"},
        BadLegend{"DoorTooNarrow", R"({"doorWidth": 4})", "doorWidth", "not within 16..512"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the table because a syntax error is located by its place in the text, not by a
// field. The expected start stops after "line ", leaving the numbers open.
TEST(SketchLegend, JsonSyntaxErrorNamesTheFile)
{
    iotest::TempFolder folder;
    const std::string path = writeLegend(folder, "{\"colours\": {,}}");
    iotest::expectRefusal([&] { io::SketchLegend::read(path); }, path + ": line ", "not valid JSON: ");
}

// Heights, a PNG texture, particles and a door colour, in a world that
// checks clean and is drawn everywhere.
TEST(SketchLegend, ColoursTakeTheirLookAndDoorsOpen)
{
    iotest::TempFolder folder;
    std::vector<uint8_t> stripes;
    // i % 64 is the column, so red climbs from 0 to 63 * 4 = 252, within a byte, and all rows are
    // alike.
    for (int i = 0; i < 64 * 64; ++i) stripes.insert(stripes.end(), {uint8_t(i % 64 * 4), 90, 40});
    io::writeRgbPng(folder.file("stripes.png"), 64, 64, stripes);
    // The keys must equal the colours writePlan paints: #c83c3c is 200, 60, 60, the letter 'R',
    // and #f08c14 is 240, 140, 20, the letter 'D'. Green has no entry and keeps the defaults.
    // stripes.png is given by bare name and was written into the legend's own folder.
    const std::string legend = writeLegend(folder, R"({
      "colours": {
        "#c83c3c": { "ceilingHeight": 256, "walls": "stripes.png", "particles": [ { "type": "fire", "height": 30 } ] },
        "#f08c14": { "door": true, "floor": "tiles" } } })");
    const std::string plan = folder.file("plan.png");
    iotest::writePlan(plan, {"RRRDGGG", "RRRDGGG", "RRRDGGG"});
    const io::WorldDescription world =
        io::RoomLayoutBuilder::build(io::PlanSketch::read(plan, io::SketchLegend::read(legend)));
    ASSERT_EQ(world.zones.size(), 3u);
    // The door column is a zone of its own: red is 1, the door 2 and green 3. The rooms therefore
    // connect only through zone 2, with no pair 1, 3.
    EXPECT_EQ(iotest::portalPairs(world), (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {2, 3}, {3, 2}}));
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
    double top = 0;
    for (const io::TileRecord& t : world.zones[0].tiles) {
        for (const io::CornerRecord& c : t.corners) top = std::max(top, c.y);
    }
    // y is the height, so the red zone's highest corner shows that the legend's 256 replaced the
    // default ceiling of 160.
    EXPECT_EQ(top, 256);
    ASSERT_EQ(world.systems.size(), 1u);
    EXPECT_EQ(world.systems[0].type, 3);
    // The particle's "height" of 30 ends up as the system's y.
    EXPECT_EQ(world.systems[0].origin[1], 30);
    // One door: two leaves sliding apart, each starting the other.
    ASSERT_EQ(world.animations.size(), 2u);
    // linkedIndex counts from 0 in world.animations, so 1 and 0 make the two leaves name each
    // other.
    EXPECT_EQ(world.animations[0].linkedIndex, 1);
    EXPECT_EQ(world.animations[1].linkedIndex, 0);
    EXPECT_EQ(world.animations[0].mode, 7);
    // Equal steps of opposite sign along z move the leaves apart at the same speed.
    EXPECT_EQ(world.animations[0].stepZ, -world.animations[1].stepZ);
    size_t leaves = 0;
    for (const io::ZoneRecord& z : world.zones) {
        // Counts the tiles tied to an animation. Here 0 means none, unlike linkedIndex, where 0 is
        // the first animation.
        for (const io::TileRecord& t : z.tiles) leaves += t.animation > 0;
    }
    EXPECT_EQ(leaves, 4u);  // two leaves, each seen from both rooms
    EXPECT_EQ(iotest::unpaintedPixels(world, folder.path.string()), 0u);
}

// The plan and the legend of docs/world-format.md.
TEST(SketchLegend, TheDocumentedPlanAndLegendMakeCleanWorlds)
{
    iotest::TempFolder folder;
    const std::string docs = std::string(CORVANE_SOURCE_DIR) + "/docs/examples/";
    // The default legend comes first, showing that the plan builds without a legend file. Both
    // runs must give the same six zones, so the documented legend may not add or remove a zone.
    for (const io::SketchLegend& legend : {io::SketchLegend{}, io::SketchLegend::read(docs + "legend.json")}) {
        const io::WorldDescription world = io::RoomLayoutBuilder::build(io::PlanSketch::read(docs + "plan.png", legend));
        EXPECT_EQ(world.zones.size(), 6u);
        EXPECT_TRUE(iotest::opensToSky(world));
        EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
        // Both runs write their world to the same file in this folder, the second replacing the
        // first.
        EXPECT_EQ(iotest::unpaintedPixels(world, folder.path.string()), 0u);
    }
}

}  // namespace
