#include <gtest/gtest.h>

#include "IoTestWorld.h"
#include "inspect/WorldCheck.h"
#include "worldgen/DemoWorld.h"
#include "worldgen/LargeWorld.h"
#include "worldgen/RoomBuilder.h"

namespace {

// Zone 1: a room 512 x 128 x 512 with its floor, and a pillar of 64 x 64 near
// one wall (its sides seen from outside, from the room); with a ceiling, or
// open to the sky with a lamp plate 1 unit before a wall. Such zones are not
// convex: most planes have parts of the room on both sides.
io::WorldDescription roomWithPillar(bool ceiling)
{
    io::WorldDescription w;
    io::TextureRecord texture;
    texture.width = texture.height = 128;
    texture.pixels.resize(128 * 128);
    w.textures = {texture};
    w.materials = {{0, {0}}};
    io::Surface walls, floor;
    floor.type = 1;
    io::RoomBuilder b(w);
    b.block(1, {64, 0, 64, 128, 128, 128}, walls, nullptr, nullptr);
    b.room(1, {0, 0, 0, 512, 128, 512}, walls, &floor, ceiling ? &walls : nullptr);
    if (!ceiling) {
        b.face(1, {io::Facing::PlusZ, 1, 224, 288, 64, 96}, walls);
    }
    w.camera = {1, 50, {256, 50, 256}, {0, 0, 1}};
    w.skyBox.skyZoneId = 1;
    return w;
}

std::vector<std::string> facingFindings(const io::WorldDescription& world)
{
    std::vector<std::string> out;
    for (const io::Finding& f : io::checkWorld(world)) {
        if (f.what.find("faces away") != std::string::npos) {
            out.push_back(std::string(io::severityName(f.severity)) + ": " + f.text());
        }
    }
    return out;
}

void reverse(io::TileRecord& tile)
{
    auto& c = tile.corners;
    c = {c[1], c[0], c[3], c[2]};
}

// The first tile of zone 1 of this type in the plane where coordinate `axis`
// (0 x, 1 y, 2 z) is `plane`, whose normal points along that axis with `sign`.
size_t tileFacing(const io::WorldDescription& w, int32_t type, int axis, double plane, double sign)
{
    const auto& tiles = w.zones[0].tiles;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto& c = tiles[i].corners;
        const double a[3] = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
        const double b[3] = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double at[3] = {c[0].x, c[0].y, c[0].z};
        if (tiles[i].type == type && at[axis] == plane && n[axis] * sign > 0 && n[(axis + 1) % 3] == 0 &&
            n[(axis + 2) % 3] == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no such tile";
    return 0;
}

std::string reportFor(size_t tile, const char* kind)
{
    return "error: zones[0].tiles[" + std::to_string(tile) + "]: " + kind +
           " faces away from its zone 1: seen from inside the zone it is culled; reverse its corner order (list its "
           "corners as 1, 0, 3, 2)";
}

TEST(WorldCheckFacing, HonestZonesThatAreNotConvexPass)
{
    EXPECT_EQ(facingFindings(roomWithPillar(true)), std::vector<std::string>{});
    EXPECT_EQ(facingFindings(roomWithPillar(false)), std::vector<std::string>{});
}

// The worlds the tools make are honest: the checker finds no error in them.
TEST(WorldCheckFacing, TheBuiltInWorldsHaveNoErrors)
{
    for (const io::WorldDescription& world : {io::buildDemoWorld(), io::buildLargeWorld(6, 5)}) {
        for (const io::Finding& f : io::checkWorld(world)) {
            EXPECT_EQ(f.severity, io::Severity::Warning) << f.text();
        }
    }
}

struct Reversal {
    const char* name;
    bool ceiling;
    int32_t type;
    int axis;
    double plane;
    double sign;  // of the normal before it is reversed
    const char* kind;
};

// The pillar's side at x = 64 is seen from x < 64: its normal points to +x.
// The room's wall at x = 512 is seen from x < 512: normal +x as well, the one
// at x = 0 normal -x; the floor's normal points down, the ceiling's up.
const Reversal reversals[] = {
    {"pillar side", true, 2, 0, 64, 1, "wall"},
    {"room wall", true, 2, 0, 512, 1, "wall"},
    {"floor", true, 1, 1, 0, -1, "floor"},
    {"ceiling", true, 2, 1, 128, 1, "ceiling"},
    {"floor under the sky", false, 1, 1, 0, -1, "floor"},
    {"wall under the sky", false, 2, 0, 0, -1, "wall"},
};

class WorldCheckReversal : public ::testing::TestWithParam<Reversal> {};

TEST_P(WorldCheckReversal, IsFoundInAZoneThatIsNotConvex)
{
    io::WorldDescription world = roomWithPillar(GetParam().ceiling);
    const size_t tile = tileFacing(world, GetParam().type, GetParam().axis, GetParam().plane, GetParam().sign);
    reverse(world.zones[0].tiles[tile]);
    EXPECT_EQ(facingFindings(world), std::vector<std::string>{reportFor(tile, GetParam().kind)});
}

INSTANTIATE_TEST_SUITE_P(Table, WorldCheckReversal, ::testing::ValuesIn(reversals), iotest::RowName());

}  // namespace
