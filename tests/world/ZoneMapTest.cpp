/*
 * Checks how a zone is read from world-file bytes, and how the map finds zones and turns the
 * animation ids of tiles into list positions. The reading tests build a record with RecordBytes
 * and pass it to readZone, which gathers what was printed, why the world would be refused and the
 * int that follows. Most good records end in 555, which comes back only if the reader consumed
 * exactly the zone's bytes. The map tests work on the process-wide Map and AnimationManager, which
 * their fixture empties before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordBytes.h"
#include "engine/Map.h"
#include "world/AnimationManager.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/Zone.h"

using recordbytes::RecordBytes;
using recordbytes::TileFields;
using recordbytes::unitSquare;

namespace {

// The material number doubles as a label: it tells the tests which records of a zone became tiles.
TileFields withMaterial(int32_t material)
{
    TileFields f;
    f.material = material;
    return f;
}

struct ZoneRead {
    std::string out;
    std::string err;
    std::string refusal;  // why the loader will refuse the world, if it will
    int32_t next = 0;  // the int after the zone, or 0 when none could be read
};

// Writes the record to the running test's temporary file and reads one zone from it. Both captures
// start before readFrom and end straight after it, so the texts hold only what the reading
// printed.
ZoneRead readZone(Zone& zone, const RecordBytes& record)
{
    DataInputStream in(record.writeTemp().c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    zone.readFrom(in);
    ZoneRead result;
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    result.refusal = in.refusalReason();
    // With fewer than four bytes left no read is tried and next stays 0.
    if (in.remaining() >= 4) {
        result.next = in.readInt();
    }
    return result;
}

std::vector<int32_t> materialsOf(const Zone& zone)
{
    std::vector<int32_t> materials;
    for (const auto& tile : zone.tiles) {
        materials.push_back(tile->material);
    }
    return materials;
}

TEST(Zone, NoTiles)
{
    RecordBytes record;
    record.i32(12).i32(0).i32(555);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_EQ(zone.id, 12);
    EXPECT_TRUE(zone.tiles.empty());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.next, 555);
}

TEST(Zone, DiscardMaterialTakesNoListPosition)
{
    RecordBytes record;
    record.i32(12).i32(3);
    // The middle record is dropped without a message but its bytes are still consumed, so material
    // 3 takes list position 1 and 555 is read next.
    record.tile(withMaterial(1), unitSquare()).tile(withMaterial(6666), unitSquare()).tile(withMaterial(3), unitSquare());
    record.i32(555);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_EQ(materialsOf(zone), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.next, 555);
}

TEST(Zone, RecordThatIsNotAQuadIsRefusedAndTheNextTileRead)
{
    RecordBytes record;
    record.i32(12).i32(3);
    record.tile(withMaterial(1), unitSquare());
    // With three corners the record takes 7 * 4 + 3 * 40 = 148 bytes instead of the 188 of a quad.
    // The reader has to step over it by its own corner count to find the next tile.
    record.tile(withMaterial(2), {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}});
    record.tile(withMaterial(3), unitSquare());
    record.i32(555);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_EQ(materialsOf(zone), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(r.out, "");
    // One line naming the zone, the record's position among its tiles and the count.
    EXPECT_NE(r.err.find("zone 12"), std::string::npos) << r.err;
    // Positions count from 0, so the second record is number 1.
    EXPECT_NE(r.err.find("tile record 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 corners"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_EQ(r.next, 555);
}

TEST(Zone, CutShortKeepsTheTilesReadSoFar)
{
    RecordBytes record;
    record.i32(12).i32(3);
    record.tile(withMaterial(1), unitSquare());
    record.tile(withMaterial(2), unitSquare());
    // A corner is five doubles, 40 bytes, so this cuts the last one in half. The second tile has
    // its header and three whole corners, yet it is not kept.
    record.bytes.resize(record.size() - 20);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_EQ(materialsOf(zone), (std::vector<int32_t>{1}));
    EXPECT_EQ(r.out, "EOF");
}

TEST(Zone, CornerCountTheFileCannotHoldEndsTheZone)
{
    RecordBytes record;
    record.i32(12).i32(3);
    record.tile(withMaterial(1), unitSquare());
    // A tile header written by hand with a corner count of -4. The 400 bytes behind it would be
    // enough for four corners (160 bytes), so it is the count that ends the zone, not a lack of
    // data.
    record.i32(2).i32(2).i32(12).i32(0).i32(0).i32(-1).i32(-4).fill(400, 0);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_EQ(materialsOf(zone), (std::vector<int32_t>{1}));
    EXPECT_EQ(r.out, "EOF");
    EXPECT_EQ(r.next, 0);  // the stream was left at its end
}

TEST(Zone, CorruptTileCountEndsTheZoneWithoutReadingTiles)
{
    RecordBytes record;
    // The count is one past the limit, but only one tile of 188 bytes follows. That makes it a
    // corrupt file and not a world over the limit, so no refusal is expected.
    record.i32(12).i32(maxRecordCount + 1).tile(withMaterial(1), unitSquare());
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_TRUE(zone.tiles.empty());
    EXPECT_EQ(r.out, "EOF");
    // Stopping right after the count would give 2 here, the type of the tile that follows.
    EXPECT_EQ(r.next, 0);
    EXPECT_EQ(r.refusal, "") << "a count the rest of the file cannot hold is a cut or corrupt file";
}

// A file that holds every tile of a count past the limit is neither cut nor
// corrupt: the world is refused naming the limit, before a tile is read.
TEST(Zone, TileCountPastTheLimitInAWholeFileIsRefusedAsALimit)
{
    RecordBytes record;
    record.i32(12).i32(maxRecordCount + 1).fill(size_t(maxRecordCount + 1) * size_t(Tile::minRecordBytes), 0);
    Zone zone;
    const ZoneRead r = readZone(zone, record);
    EXPECT_TRUE(zone.tiles.empty());
    EXPECT_EQ(r.out, "EOF");
    // The count is at byte 4 because the zone's id fills the first four bytes. The limit is
    // spelled out in the text, so changing maxRecordCount means changing this line.
    EXPECT_EQ(r.refusal, "zones section: zone 12 has 1048577 tiles (count at byte 4), more than the 1048576 a zone may have");
}

class MapTest : public testing::Test {
protected:
    void SetUp() override
    {
        map->clear();
        animations->animations.clear();
    }
    void TearDown() override
    {
        map->clear();
        animations->animations.clear();
    }

    // Appends a zone whose tiles have only their animation set. The map owns the zone through a
    // pointer, so the returned reference stays valid while more zones are added, but not after
    // map->clear().
    Zone& addZone(int32_t id, std::vector<int32_t> tileAnimations = {})
    {
        auto zone = std::make_unique<Zone>();
        zone->id = id;
        for (int32_t animation : tileAnimations) {
            zone->tiles.push_back(std::make_unique<Tile>());
            zone->tiles.back()->animation = animation;
        }
        map->zones.push_back(std::move(zone));
        return *map->zones.back();
    }

    Map* map = Map::instance();
    AnimationManager* animations = AnimationManager::instance();
};

TEST_F(MapTest, FindZoneTakesTheFirstWithTheId)
{
    // Two zones share id 3; the address tells which of them was found.
    Zone& first = addZone(3, {0});
    addZone(5);
    addZone(3);
    EXPECT_EQ(map->findZone(3), &first);
    EXPECT_EQ(map->findZone(5), map->zones[1].get());
    EXPECT_EQ(map->findZone(4), nullptr);
    map->clear();
    EXPECT_TRUE(map->zones.empty());
    EXPECT_EQ(map->findZone(3), nullptr);
}

TEST_F(MapTest, ResolveAnimationsTurnsPositiveIdsIntoIndices)
{
    animations->animations.push_back(std::make_unique<Animation>(3));
    animations->animations.push_back(std::make_unique<Animation>(5));
    // The ids 3 and 5 stand at positions 0 and 1, so 5 becomes 1 here, while -1 and 0 are not
    // positive and stay as they are. In the next zone 3 becomes 0, so after the call a 0 may be
    // either a resolved position or an untouched value.
    Zone& a = addZone(1, {5, -1, 0});
    Zone& b = addZone(2, {9, 3, 9});
    map->resolveAnimations();

    EXPECT_EQ(a.tiles[0]->animation, 1);
    EXPECT_EQ(a.tiles[1]->animation, -1);
    EXPECT_EQ(a.tiles[2]->animation, 0);
    // Id 9 is not in the list: the first tile appends one, the second shares it.
    ASSERT_EQ(animations->animations.size(), 3u);
    EXPECT_EQ(animations->animations[2]->id, 9);
    EXPECT_EQ(b.tiles[0]->animation, 2);
    EXPECT_EQ(b.tiles[1]->animation, 0);
    EXPECT_EQ(b.tiles[2]->animation, 2);
}

}  // namespace
