/*
 * Tests checkWorld through the text of its findings. A clean world must give none; then each table
 * row damages a clean world of its own, and the test looks for the one line that names the damage,
 * with its severity and place. The last two tests cover input that looks broken but is accepted,
 * and compare the whole list, so an extra finding fails them too. The expected texts rest on the
 * indices and sizes of the shared clean world, so a change there can break many rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <functional>

#include "IoTestWorld.h"
#include "inspect/WorldCheck.h"

namespace {

using iotest::Zone1Floor;
using iotest::Zone1Portal;
using iotest::Zone1Wall;
using iotest::Zone2Portal;

// Takes positions in the lists, not zone ids: tile(w, 1, 0) is the first tile of the zone whose id
// is 2. The reference lets a row edit the world in place; the indices are not checked.
io::TileRecord& tile(io::WorldDescription& w, size_t zone, size_t index) { return w.zones[zone].tiles[index]; }

// Gives a finding the form "severity: place: what", for example "error: camera.zone: zone id 9
// names no zone", so that one string comparison covers all three parts.
std::vector<std::string> lines(const std::vector<io::Finding>& findings)
{
    std::vector<std::string> out;
    for (const io::Finding& f : findings) {
        out.push_back(std::string(io::severityName(f.severity)) + ": " + f.text());
    }
    return out;
}

// The baseline for the table below: a finding there can be put down to the row's change only
// because the unchanged world has none.
TEST(WorldCheck, FindsNothingInACleanWorld)
{
    EXPECT_EQ(lines(io::checkWorld(iotest::cleanWorld())), std::vector<std::string>{});
}

// One way to damage a clean world and the finding it must cause. The change may cause other
// findings as well; the test does not count them, so a row needs to state just its own.
struct Broken {
    const char* name;
    io::Severity severity;
    std::function<void(io::WorldDescription&)> breakIt;
    const char* where;
    // The text after the place, or only its beginning: "material -1 is not in" leaves out the rest
    // of the message.
    const char* what;
};

// Several rows sit right at a limit. 51 sprites are one more than the 50 that are kept. 26
// particle systems make 260 particles, 10 each, where 25 would make 250 and stay within 256.
// Dropping one byte leaves 262143 of the 512 x 512 = 262144 that a texture needs, and 31 of the 4
// x 2 x 4 = 32 that a sprite needs.
const Broken brokenWorlds[] = {
    {"tile material", io::Severity::Error, [](auto& w) { tile(w, 0, Zone1Floor).material = 2; }, "zones[0].tiles[0]",
     "material 2 is not in the material list (2 materials)"},
    {"sky material", io::Severity::Error, [](auto& w) { w.skyBox.materials[3] = -1; }, "skyBox.materials.top", "material -1 is not in"},
    {"frame texture", io::Severity::Error, [](auto& w) { w.materials[0].frames = {0, 5}; }, "materials[0].frames[1]",
     "texture 5 is not in the texture list (2 textures)"},
    {"system sprite", io::Severity::Error, [](auto& w) { w.systems[0].sprites = {1}; }, "particleSystems[0].sprites[0]",
     "sprite 1 is not in the sprite list (1 sprites)"},
    {"animation id", io::Severity::Warning, [](auto& w) { tile(w, 0, Zone1Wall).animation = 6; }, "zones[0].tiles[1]",
     "animation id 6 has no animation record"},
    {"linked animation", io::Severity::Error, [](auto& w) { w.animations[0].linkedIndex = 1; }, "animations[0].linkedIndex",
     "1 is not -1 and not an animation index"},
    {"portal zone", io::Severity::Error, [](auto& w) { tile(w, 0, Zone1Portal).targetZoneId = 9; }, "zones[0].tiles[2]",
     "targetZoneId 9 names no zone"},
    {"light zone", io::Severity::Warning, [](auto& w) { w.lightZones[0].zoneId = 9; }, "lightZones[0].zoneId", "zone id 9 names no zone"},
    {"system zone", io::Severity::Warning, [](auto& w) { w.systems[0].zoneId = 9; }, "particleSystems[0].zoneId", "zone id 9 names no zone"},
    {"camera zone", io::Severity::Error, [](auto& w) { w.camera.zone = 9; }, "camera.zone", "zone id 9 names no zone"},
    {"camera position", io::Severity::Error, [](auto& w) { w.camera.position[1] = std::nan(""); }, "camera.position[1]",
     "not a finite number within +-1e6"},
    {"corner beyond the bound", io::Severity::Error, [](auto& w) { tile(w, 0, Zone1Wall).corners[2].x = 2e6; }, "zones[0].tiles[1].corners[2][0]",
     "not a finite number within +-1e6"},
    {"particle origin", io::Severity::Error, [](auto& w) { w.systems[0].origin[2] = INFINITY; }, "particleSystems[0].origin[2]",
     "not a finite number within +-1e6"},
    {"sky zone", io::Severity::Warning, [](auto& w) { w.skyBox.skyZoneId = 9; }, "skyBox.skyZoneId",
     "no room is open to the sky: the sky's zone id 9 is neither a zone nor a portal's target"},
    {"texture width", io::Severity::Error,
     [](auto& w) {
         // The pixels are resized along with the width, so the byte count still matches 100 x 64
         // and the width itself is what is wrong.
         w.textures[0].width = 100;
         w.textures[0].pixels.resize(100 * 64);
     },
     "textures[0]", "width 100 is not 32, 64, 128, 256 or 512, but zones[0].tiles[0] shows it"},
    {"texture height", io::Severity::Error,
     [](auto& w) {
         // As above, the pixel count follows the new height, which keeps the byte count out of
         // this row.
         w.textures[0].height = 600;
         w.textures[0].pixels.resize(64 * 600);
     },
     "textures[0]", "64 x 600 texels, more than the 512 x 512 a tile's texture may have, but zones[0].tiles[0] shows it"},
    {"sky texture size", io::Severity::Error, [](auto& w) { w.skyBox.materials[0] = 0; }, "skyBox.materials.left",
     "texture 0 is 64 x 64; a sky face spans 512 x 512 texels"},
    {"tile beyond its texture", io::Severity::Error,
     [](auto& w) {
         // Corners 1 and 2 from x = 64 to x = 80: 80 texels across a 64-texel texture.
         tile(w, 0, Zone1Floor).corners[1].x = 80;
         tile(w, 0, Zone1Floor).corners[2].x = 80;
     },
     "zones[0].tiles[0]", "spans texels 0..80 x 0..64 at one texel per unit, beyond its 64 x 64 texture"},
    {"no texture direction", io::Severity::Error,
     [](auto& w) {
         // The positions stay as they were, so the tile is still flat and well ordered; only its
         // texture mapping loses its direction.
         for (auto& c : tile(w, 0, Zone1Floor).corners) {
             c.u = 0;
             c.v = 0;
         }
     },
     "zones[0].tiles[0]", "the u, v of corners 0, 1, 2 give no texture direction"},
    {"non-planar", io::Severity::Error, [](auto& w) { tile(w, 0, Zone1Floor).corners[3].y = 5; }, "zones[0].tiles[0]",
     "corner 3 lies 5 off the plane of corners 0, 2, 1"},
    {"mis-ordered", io::Severity::Error,
     [](auto& w) { std::swap(tile(w, 0, Zone1Wall).corners[1], tile(w, 0, Zone1Wall).corners[2]); },
     "zones[0].tiles[1]", "corners are not in the order the hit test assumes"},
    {"collinear", io::Severity::Error,
     [](auto& w) { tile(w, 0, Zone1Wall).corners[2] = {32, 0, 0, 0.5, 0}; }, "zones[0].tiles[1]",
     "corners 0, 1, 2 are collinear"},
    {"not finite", io::Severity::Error,
     [](auto& w) { tile(w, 0, Zone1Wall).corners[0].y = 1.0 / 0.0; }, "zones[0].tiles[1]",
     "a corner value is not finite"},
    {"corner count", io::Severity::Error, [](auto& w) { tile(w, 1, 0).corners.pop_back(); }, "zones[1].tiles[0]",
     "has 3 corners; every tile needs exactly 4"},
    {"zone id twice", io::Severity::Error, [](auto& w) { w.zones.push_back({2, {}}); }, "zones[2]",
     "id 2 is also the id of zones[1]"},
    {"portal without way back", io::Severity::Error, [](auto& w) { tile(w, 1, Zone2Portal).type = 2; }, "zones[0].tiles[2]",
     "portal from zone 1 into zone 2 has no way back"},
    {"tile zone id", io::Severity::Warning, [](auto& w) { tile(w, 1, 0).zoneId = 1; }, "zones[1].tiles[0]",
     "zoneId 1 differs from its zone's id 2"},
    {"font size", io::Severity::Error,
     [](auto& w) {
         // One texel narrower than the 144 needed, with the height at its exact minimum of 122, so
         // the width alone fails. The pixels follow the new size.
         w.font.width = 143;
         w.font.pixels.resize(143 * 122);
     },
     "font", "the glyph sheet is 143 x 122; glyphs up to 134 need at least 144 x 122"},
    {"texture pixels", io::Severity::Error, [](auto& w) { w.textures[1].pixels.pop_back(); }, "textures[1]",
     "262143 pixel bytes do not match its size 512 x 512"},
    {"sprite pixels", io::Severity::Error, [](auto& w) { w.sprites[0].pixels.pop_back(); }, "sprites[0]",
     "31 pixel bytes do not match its size 4 x 2"},
    {"material without frames", io::Severity::Error, [](auto& w) { w.materials[1].frames.clear(); }, "materials[1]", "has no frames"},
    {"frames of two sizes", io::Severity::Error, [](auto& w) { w.materials[0].frames = {0, 1}; }, "materials[0].frames[1]",
     "texture 1 is 512 x 512, the first frame 64 x 64"},
    {"emitter type", io::Severity::Warning, [](auto& w) { w.systems[0].type = 1; }, "particleSystems[0].type",
     "1 is not an emitter type 2..7"},
    {"too many sprites", io::Severity::Warning, [](auto& w) { w.systems[0].sprites.assign(51, 0); }, "particleSystems[0].sprites",
     "51 sprites; only the first 50 are kept"},
    {"too many particles", io::Severity::Error, [](auto& w) { w.systems.assign(26, {1, 4, {0, 0, 0}, {0}}); }, "particleSystems",
     "they make 260 particles, more than the 256 a world may make"},
    {"light bake too long", io::Severity::Error,
     [](auto& w) {
         // 1000 floors of the 512-texel texture (33 x 33 samples each) lit by
         // 1000 lights: 1.089e9 evaluations, past 2^30.
         io::TileRecord floor = tile(w, 0, Zone1Floor);
         // Moves the floor from the 64-texel texture to the 512-texel one that the sample count
         // above relies on.
         floor.material = 1;
         // Replaces every tile of zone 1, its portal included, so zone 2's portal loses its way
         // back. That does not disturb this row, which looks only for its own finding.
         w.zones[0].tiles.assign(1000, floor);
         w.lightZones[0].lights.assign(1000, {16, 40, 16});
     },
     "lightZones", "the light bake would make"},
};

class WorldCheckFinding : public ::testing::TestWithParam<Broken> {};

TEST_P(WorldCheckFinding, IsReportedWithItsPlace)
{
    // A fresh world for each row, so no row sees the damage done by another.
    io::WorldDescription world = iotest::cleanWorld();
    GetParam().breakIt(world);
    const std::vector<std::string> findings = lines(io::checkWorld(world));
    const std::string expected =
        std::string(io::severityName(GetParam().severity)) + ": " + GetParam().where + ": " + GetParam().what;
    bool found = false;
    for (const std::string& f : findings) {
        // With start position 0, rfind can match only at the beginning of the line, which makes
        // this a prefix test. The severity and place must therefore match in full, while the
        // message may go on after the expected text.
        found = found || f.rfind(expected, 0) == 0;
    }
    EXPECT_TRUE(found) << "expected a line starting with: " << expected << "\nfound:\n"
                       << ::testing::PrintToString(findings);
}

INSTANTIATE_TEST_SUITE_P(Table, WorldCheckFinding, ::testing::ValuesIn(brokenWorlds), iotest::RowName());

TEST(WorldCheck, DroppedTilesAreNotChecked)
{
    // Material 6666: the zone reader drops the tile, so its material and
    // corners do not matter (its corner count still does: the reader takes them).
    io::WorldDescription world = iotest::cleanWorld();
    // A copy, so the clean floor stays in place and the zone keeps its own valid tiles.
    io::TileRecord dropped = tile(world, 0, Zone1Floor);
    dropped.material = 6666;
    // On a tile that is kept this would be an error: the "non-planar" row above lifts the same
    // corner by only 5.
    dropped.corners[3].y = 50;
    // Added at the end, so the tiles already there keep their indices and the portals stay paired.
    world.zones[0].tiles.push_back(dropped);
    EXPECT_EQ(lines(io::checkWorld(world)), std::vector<std::string>{});
}

TEST(WorldCheck, APortalIntoTheMissingSkyZoneIsAWindow)
{
    // The traversal marks the sky for any zone id it is sent to, before it looks the zone up.
    io::WorldDescription world = iotest::cleanWorld();
    // No zone has the id 7. The portal below leads to it, which is enough for the sky to count as
    // visible; without such a portal the "sky zone" row's warning would be due.
    world.skyBox.skyZoneId = 7;
    tile(world, 0, Zone1Portal).targetZoneId = 7;
    // Left as a portal, this tile would lead from zone 2 into zone 1 with no way back, which is an
    // error of its own.
    tile(world, 1, Zone2Portal).type = 2;  // zone 2 is now only reachable from nowhere: no portal pair to check
    // Comparing the whole list also proves what is absent: no error that target 7 names no zone,
    // and no warning that no room is open to the sky.
    EXPECT_EQ(lines(io::checkWorld(world)),
              std::vector<std::string>{"warning: zones[1]: zone 2 has no portal: nothing leads into it from the "
                                       "camera's zone 1, so it is never seen"});
}

}  // namespace
