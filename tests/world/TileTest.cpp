/*
 * Checks a tile's geometry along three paths. Records built as bytes go to a temporary file and
 * back through the input stream, which shows the stored fields, the derived plane and how much of
 * the stream a refused record uses up. Corners placed straight into view space feed the segment
 * test, whose result depends on the plane that a transform derives from them. Tiles built from
 * four corners show the default texture coordinates and those that planar mapping puts in their
 * place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RecordBytes.h"
#include "geometry/Matrix.h"
#include "world/DataInputStream.h"
#include "world/Tile.h"

using recordbytes::RecordBytes;
using recordbytes::TileFields;

namespace {

// Compares the position alone, so callers that care about u and v check them separately. A failure
// is reported at the line in here, not at the caller's.
void expectVec(const Vec& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Puts the corners in view space and derives the plane from them as a frame
// does (an identity transform recomputes it from view corners 0, 2, 1).
void placeInView(Tile& tile, const Vec (&corners)[4])
{
    // Five entries are filled from four corners: i = 4 wraps to corner 0 and gives the closing
    // copy.
    for (int i = 0; i <= 4; ++i) {
        tile.viewVertices[size_t(i)].assign(corners[i % 4]);
    }
    tile.transform(Matrix());
}

TEST(Tile, DefaultTileHasTheDocumentedFields)
{
    Tile tile;
    EXPECT_STREQ(tile.name, "NewUnknown");
    EXPECT_EQ(tile.surfaceId, -1);
    EXPECT_EQ(tile.animation, 0);
    EXPECT_EQ(tile.vertexCount, 4);
    EXPECT_EQ(tile.clipCount, 0);
    EXPECT_EQ(tile.triangleCount, 0);
    EXPECT_EQ(tile.ambientLight, 1.0f);
    EXPECT_EQ(tile.directionalLight, 0.0f);
    EXPECT_EQ(tile.lightMap, nullptr);
}

// The corners are wound so that the cross product points to -z, and corner 0 has texture
// coordinates other than zero, so a closing copy that lost them would show.
TEST(Tile, RecordGivesClosingCopyAndPlaneFromCorners021)
{
    RecordBytes record;
    TileFields fields;
    fields.type = 3;
    fields.material = 7;
    fields.zoneId = 12;
    fields.targetZoneId = 13;
    fields.scrollDirection = 2;
    fields.animation = 5;
    record.tile(fields, {{0, 0, 0, 0.25, -0.5}, {10, 0, 0, 1, 0}, {10, 10, 0, 1, -1}, {0, 10, 0, 0, -1}});
    // Seven 4-byte integers make a 28-byte header, and a corner takes 40 bytes: 28 + 4 * 40 = 188.
    ASSERT_EQ(record.size(), 188u);
    DataInputStream in(record.writeTemp().c_str());
    Tile tile;
    ASSERT_TRUE(tile.readFrom(in));
    EXPECT_EQ(in.remaining(), 0);

    EXPECT_EQ(tile.type, 3);
    EXPECT_EQ(tile.material, 7);
    EXPECT_EQ(tile.zone(), 12);
    EXPECT_EQ(tile.targetZone(), 13);
    EXPECT_EQ(tile.scrollDirection, 2);
    EXPECT_EQ(tile.animation, 5);
    expectVec(tile.vertices[4], 0, 0, 0);
    EXPECT_EQ(tile.vertices[4].u, 0.25f);
    EXPECT_EQ(tile.vertices[4].v, -0.5f);
    // (10,10,0) - (0,0,0) cross (10,0,0) - (0,0,0) = (0, 0, -100).
    expectVec(tile.normal, 0, 0, -1);
    // The plane z = 0 passes through the origin, so its distance term is zero.
    EXPECT_EQ(tile.d, 0.0f);
    // Reading also fills the view entries, so a tile can be used before its first reset or
    // transform.
    for (size_t i = 0; i < 5; ++i) {
        expectVec(tile.viewVertices[i], tile.vertices[i].x, tile.vertices[i].y, tile.vertices[i].z);
        EXPECT_EQ(tile.viewVertices[i].u, tile.vertices[i].u);
    }
}

TEST(Tile, RecordOfThreeCornersIsRefusedButConsumed)
{
    RecordBytes record;
    // The integer after the record is a marker: it reads back as 4242 only if the refused tile
    // took exactly its own bytes.
    record.tile({}, {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}, {7, 8, 9, 0, 0}}).i32(4242);
    DataInputStream in(record.writeTemp().c_str());
    Tile tile;
    EXPECT_FALSE(tile.readFrom(in));
    EXPECT_EQ(tile.vertexCount, 3);
    EXPECT_EQ(in.position(), 28 + 3 * 40);
    EXPECT_EQ(in.readInt(), 4242);
}

TEST(Tile, RecordOfSixCornersIsRefusedButConsumed)
{
    RecordBytes record;
    // With six corners the record is 28 + 6 * 40 = 268 bytes, and all of them must be passed over
    // before the marker.
    record.tile({}, std::vector<recordbytes::Corner>(6, {1, 1, 1, 0, 0})).i32(4242);
    DataInputStream in(record.writeTemp().c_str());
    Tile tile;
    EXPECT_FALSE(tile.readFrom(in));
    EXPECT_EQ(in.readInt(), 4242);
}

TEST(Tile, CornerCountTheFileCannotHoldEndsAsAShortRead)
{
    // The 168 bytes after the header hold four corners and 8 bytes more. Five corners would need
    // 200, so the smallest excess fails just as the negative and the huge count do.
    for (int32_t count : {-1, 5, 0x7fffffff}) {
        RecordBytes record;
        // The header is written by hand so that its last integer, the corner count, can disagree
        // with the data behind it.
        record.i32(2).i32(0).i32(1).i32(0).i32(0).i32(-1).i32(count).fill(4 * 40 + 8, 0);
        DataInputStream in(record.writeTemp(std::to_string(count).c_str()).c_str());
        Tile tile;
        EXPECT_THROW(tile.readFrom(in), std::exception) << count;
        // The stream must stand at its end after the throw, so that no later read takes the
        // leftover bytes for a new record.
        EXPECT_EQ(in.remaining(), 0) << count;
    }
}

TEST(Tile, FourCornerConstructorSpansTheUnitSquareAndUsesCorners031)
{
    Tile tile("Front", Vec(0, 0, 0), Vec(10, 0, 0), Vec(10, 10, 0), Vec(0, 10, 0), 2);
    EXPECT_STREQ(tile.name, "Front");
    EXPECT_EQ(tile.type, 2);
    // The fifth row repeats the first, because the closing copy carries corner 0's texture
    // coordinates too.
    const float uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tile.viewVertices[i].u, uv[i][0]) << i;
        EXPECT_EQ(tile.viewVertices[i].v, uv[i][1]) << i;
    }
    expectVec(tile.viewVertices[4], 0, 0, 0);
    // (0,10,0) - (0,0,0) cross (10,0,0) - (0,0,0) = (0, 0, -100).
    expectVec(tile.normal, 0, 0, -1);
}

TEST(Tile, ResetAfterTransformRestoresAllFiveViewEntries)
{
    RecordBytes record;
    record.tile({}, recordbytes::unitSquare());
    DataInputStream in(record.writeTemp().c_str());
    Tile tile;
    ASSERT_TRUE(tile.readFrom(in));

    Matrix shift;
    shift.setTranslation(Vec(1, 2, 3));
    tile.transform(shift);
    // Corner 2 is (10, 10, 0), and the shift by (1, 2, 3) takes it to (11, 12, 3).
    expectVec(tile.viewVertices[2], 11, 12, 3);
    EXPECT_EQ(tile.viewVertices[2].u, 1.0f);  // transforms leave u, v alone
    // The plane followed the corners: z = 3 with normal (0, 0, -1) gives d = 3.
    EXPECT_FLOAT_EQ(tile.d, 3.0f);
    expectVec(tile.vertices[2], 10, 10, 0);

    // Transforms leave u and v alone, so the closing entry is spoiled by hand. The reset passes
    // only if it copies texture coordinates as well as positions, and does so for the fifth entry
    // too.
    tile.viewVertices[4].setTexCoord(9, 9);
    tile.resetVertices();
    for (size_t i = 0; i < 5; ++i) {
        expectVec(tile.viewVertices[i], tile.vertices[i].x, tile.vertices[i].y, tile.vertices[i].z);
        EXPECT_EQ(tile.viewVertices[i].u, tile.vertices[i].u) << i;
        EXPECT_EQ(tile.viewVertices[i].v, tile.vertices[i].v) << i;
    }
}

// One segment and the expected answer; the text is printed when the check fails.
struct SegmentCase {
    const char* what;
    Vec from;
    Vec to;
    bool hits;
};

class TileSegment : public testing::TestWithParam<SegmentCase> {};

// The floor (-10,0,-10) (10,0,-10) (10,0,10) (-10,0,10): normal (0, 1, 0).
TEST_P(TileSegment, MeetsTheTileWithinItsBox)
{
    const SegmentCase& c = GetParam();
    Tile tile;
    placeInView(tile, {Vec(-10, 0, -10), Vec(10, 0, -10), Vec(10, 0, 10), Vec(-10, 0, 10)});
    EXPECT_EQ(tile.intersectsSegment(c.from, c.to), c.hits) << c.what;
}

// t is the fraction of the way from start to end at which the plane is met: from y = 5 to y = 1 it
// is 5 / 4 = 1.25, past the end. Floats near 10 are about 0.000001 apart, so 10.00005 stays
// distinct from 10. The descriptions hold spaces and punctuation, which test names may not, so the
// names use the case index.
INSTANTIATE_TEST_SUITE_P(
    Bounds, TileSegment,
    testing::Values(SegmentCase{"t = 0.5 at the centre", Vec(0, 5, 0), Vec(0, -5, 0), true},
                    SegmentCase{"t = 1.25: stops short of the plane", Vec(0, 5, 0), Vec(0, 1, 0), false},
                    SegmentCase{"x exactly 10", Vec(10, 5, 0), Vec(10, -5, 0), true},
                    SegmentCase{"x 10.00005: no tolerance on x", Vec(10.00005f, 5, 0), Vec(10.00005f, -5, 0), false},
                    SegmentCase{"z 10.00005: within z's 0.0001", Vec(0, 5, 10.00005f), Vec(0, -5, 10.00005f), true},
                    SegmentCase{"z -10.00005: both ends widened", Vec(0, 5, -10.00005f), Vec(0, -5, -10.00005f), true},
                    SegmentCase{"z 10.0002: beyond the tolerance", Vec(0, 5, 10.0002f), Vec(0, -5, 10.0002f), false},
                    SegmentCase{"parallel to the plane", Vec(-5, 1, 0), Vec(5, 1, 0), false}),
    [](const testing::TestParamInfo<SegmentCase>& info) { return "case" + std::to_string(info.index); });

// The value of t outlives the call even when the answer is no: the second segment misses, yet
// leaves 5 / 4 = 1.25 in place of the earlier 0.5.
TEST(Tile, SegmentTestKeepsTForTheFloorSearch)
{
    Tile tile;
    placeInView(tile, {Vec(-10, 0, -10), Vec(10, 0, -10), Vec(10, 0, 10), Vec(-10, 0, 10)});
    ASSERT_TRUE(tile.intersectsSegment(Vec(0, 5, 0), Vec(0, -5, 0)));
    EXPECT_FLOAT_EQ(tile.getLastT(), 0.5f);
    EXPECT_FALSE(tile.intersectsSegment(Vec(0, 5, 0), Vec(0, 1, 0)));
    EXPECT_FLOAT_EQ(tile.getLastT(), 1.25f);
}

}  // namespace

namespace {

// Corners are in tile order, 0 to 3, as the four-corner constructor takes them.
struct PlanarCase {
    const char* what;
    Vec corners[4];
};

class TilePlanarMapping : public testing::TestWithParam<PlanarCase> {};

// Whatever way a square faces, the mapping turns it flat with corner 1 to the
// right of corner 0 and corner 2 below it: u 0..1 across, v -1..0 down.
TEST_P(TilePlanarMapping, SpansTheSquareFromZeroToOne)
{
    const PlanarCase& c = GetParam();
    Tile tile("Face", c.corners[0], c.corners[1], c.corners[2], c.corners[3], 0);
    // The constructor has already set v to 1 at corners 2 and 3, while the mapping must give -1
    // there, so a mapping that did nothing would fail.
    tile.planarMapping();
    const float uv[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        // Turning the square flat involves rounding, hence a tolerance instead of an exact match.
        EXPECT_NEAR(tile.viewVertices[i].u, uv[i][0], 1e-5) << c.what << " corner " << i;
        EXPECT_NEAR(tile.viewVertices[i].v, uv[i][1], 1e-5) << c.what << " corner " << i;
    }
}

// The first square already lies parallel to the x-y plane; the second has constant x and must be
// turned. Both sit 5 units off the origin, an offset that must not reach u or v.
INSTANTIATE_TEST_SUITE_P(
    Faces, TilePlanarMapping,
    testing::Values(PlanarCase{"facing -z", {Vec(0, 0, 5), Vec(10, 0, 5), Vec(10, 10, 5), Vec(0, 10, 5)}},
                    PlanarCase{"facing +x", {Vec(5, 0, 0), Vec(5, 0, 10), Vec(5, 10, 10), Vec(5, 10, 0)}}));

}  // namespace
