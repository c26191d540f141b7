/*
 * Checks the path of a tile from its view-space corners to triangles: beginClip starts the polygon
 * from viewVertices, clipAgainst cuts it by one plane after another, computeTexCoords gives each
 * remaining corner a texel, and buildTriangles fans the result. The calls depend on that order,
 * each working on what the one before left in the tile. The clipping tests fill the view corners
 * by hand, while the texel tests also need a material and texture in the shared MaterialManager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

namespace {

// Needs at least four corners. Slot 4 repeats corner 0, which closes the outline in the same way
// that expectClipPolygon demands of the clipped polygon.
void setViewCorners(Tile& tile, const std::vector<Vec>& corners)
{
    for (size_t i = 0; i < 4; ++i) {
        tile.viewVertices[i].assign(corners[i]);
    }
    tile.viewVertices[4].assign(corners[0]);
}

// A point counts as behind the plane, and is kept, where nx*x + ny*y + nz*z + d is below zero:
// plane(1, 0, 0, -2) keeps x < 2. The tests also pass normals that are not of unit length, since
// scaling a plane does not move the cut.
Plane plane(float nx, float ny, float nz, float d)
{
    Plane p;
    p.normal.set(nx, ny, nz);
    p.d = d;
    return p;
}

void expectClipPolygon(const Tile& tile, const std::vector<Vec>& expected)
{
    // A wrong count leaves this helper at once, before the loop could index past the corners that
    // were produced. The calling test goes on.
    ASSERT_EQ(tile.clipCount, int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(tile.clipVertices[i].x, expected[i].x, 1e-4) << "corner " << i;
        EXPECT_NEAR(tile.clipVertices[i].y, expected[i].y, 1e-4) << "corner " << i;
        EXPECT_NEAR(tile.clipVertices[i].z, expected[i].z, 1e-4) << "corner " << i;
    }
    if (!expected.empty()) {
        // The entry after the last corner must repeat corner 0. It is compared exactly because it
        // is a copy, while the corners themselves are computed and get a tolerance.
        EXPECT_EQ(tile.clipVertices[expected.size()].x, tile.clipVertices[0].x);
        EXPECT_EQ(tile.clipVertices[expected.size()].y, tile.clipVertices[0].y);
        EXPECT_EQ(tile.clipVertices[expected.size()].z, tile.clipVertices[0].z);
    }
}

struct ClipCase {
    const char* what;
    std::vector<Vec> corners;
    Plane plane;
    std::vector<Vec> expected;
};

class TileClip : public testing::TestWithParam<ClipCase> {};

TEST_P(TileClip, KeepsThePartBehindThePlane)
{
    const ClipCase& c = GetParam();
    Tile tile;
    setViewCorners(tile, c.corners);
    tile.beginClip();
    EXPECT_EQ(tile.clipCount, 4);
    tile.clipAgainst(c.plane);
    SCOPED_TRACE(c.what);
    expectClipPolygon(tile, c.expected);
}

// Has to stand above the instantiation that uses it: objects in one source file are initialised in
// the order they are defined, and the cases copy this vector during that start-up.
const std::vector<Vec> square4 = {Vec(0, 0, 0), Vec(4, 0, 0), Vec(4, 4, 0), Vec(0, 4, 0)};

// In the half cut, edge (0,0)-(4,0) has plane values -2 and 2, so it is cut midway at (2,0). The
// last two cases fit a rule where a point on the plane is not behind it and appears only as the
// cut point of an edge. A lone corner there ends two such edges and comes out twice; a whole edge
// in the plane gives each of its ends once. Later steps must therefore cope with repeated corners.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileClip,
    testing::Values(
        ClipCase{"wholly behind: unchanged",
                 {Vec(-1, -1, 5), Vec(1, -1, 5), Vec(1, 1, 5), Vec(-1, 1, 5)},
                 plane(0, 0, 1, -10),
                 {Vec(-1, -1, 5), Vec(1, -1, 5), Vec(1, 1, 5), Vec(-1, 1, 5)}},
        ClipCase{"wholly in front: empty",
                 {Vec(-1, -1, 5), Vec(1, -1, 5), Vec(1, 1, 5), Vec(-1, 1, 5)},
                 plane(0, 0, -1, 10),
                 {}},
        ClipCase{"cut in half", square4, plane(1, 0, 0, -2), {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 4, 0), Vec(0, 4, 0)}},
        ClipCase{"right edge in the plane", square4, plane(1, 0, 0, -4), square4},
        ClipCase{"corner on the plane comes out twice",
                 {Vec(0, 0, 0), Vec(4, 2, 0), Vec(0, 4, 0), Vec(-2, 2, 0)},
                 plane(1, 0, 0, -4),
                 {Vec(0, 0, 0), Vec(4, 2, 0), Vec(4, 2, 0), Vec(0, 4, 0), Vec(-2, 2, 0)}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return "case" + std::to_string(info.index); });

TEST(TileClipping, EmptyPolygonStaysEmpty)
{
    Tile tile;
    setViewCorners(tile, square4);
    tile.beginClip();
    tile.clipAgainst(plane(1, 0, 0, 10));  // behind means x < -10: the square is in front
    ASSERT_EQ(tile.clipCount, 0);
    // An emptied polygon must not be refilled from viewVertices by a later plane; only beginClip
    // starts it again.
    tile.clipAgainst(plane(1, 0, 0, -100));  // would keep the whole square
    EXPECT_EQ(tile.clipCount, 0);
}

// The square (-10,-10) .. (10,10) with four corner cuts (an octagon) and two
// more cuts of octagon corners: ten corners, the most six planes can make.
TEST(TileClipping, SixPlanesReachTenCornersAndAnEleventhIsDropped)
{
    Tile tile;
    setViewCorners(tile, {Vec(-10, -10, 0), Vec(10, -10, 0), Vec(10, 10, 0), Vec(-10, 10, 0)});
    tile.texU.fill(-7.0f);  // the member after the clip buffer must stay untouched
    tile.beginClip();
    // Each plane cuts off one corner and puts two in its place, so six planes take 4 corners to
    // 10. For example x + y < 16 turns (10, 10) into (10, 6) and (6, 10), and 2x + y < 24 then
    // turns (10, 6) into (10, 4) and (8, 8).
    const Plane cuts[6] = {plane(1, 1, 0, -16), plane(-1, 1, 0, -16), plane(-1, -1, 0, -16),
                           plane(1, -1, 0, -16), plane(2, 1, 0, -24), plane(-2, -1, 0, -24)};
    for (const Plane& cut : cuts) {
        tile.clipAgainst(cut);
    }
    const std::vector<Vec> ten = {Vec(-6, -10, 0), Vec(6, -10, 0), Vec(10, -6, 0), Vec(10, 4, 0),
                                  Vec(8, 8, 0),    Vec(6, 10, 0),  Vec(-6, 10, 0), Vec(-10, 6, 0),
                                  Vec(-10, -4, 0), Vec(-8, -8, 0)};
    {
        SCOPED_TRACE("six planes");
        expectClipPolygon(tile, ten);
    }

    // x + 2y < 25 cuts corner (6, 10) into two: eleven points, one too many.
    tile.clipAgainst(plane(1, 2, 0, -25));
    EXPECT_EQ(tile.clipCount, Tile::MaxClipCorners);
    // The new corner lies where x + y = 16 meets x + 2y = 25, so y = 9 and x = 7. It keeps its
    // place in the order; the overflow costs a point at the end of the list, and the closing copy
    // still follows the last corner kept.
    EXPECT_NEAR(tile.clipVertices[5].x, 7.0f, 1e-4);
    EXPECT_NEAR(tile.clipVertices[5].y, 9.0f, 1e-4);
    EXPECT_EQ(tile.clipVertices[Tile::MaxClipCorners].x, tile.clipVertices[0].x);
    EXPECT_EQ(tile.clipVertices[Tile::MaxClipCorners].y, tile.clipVertices[0].y);
    for (float u : tile.texU) {
        EXPECT_EQ(u, -7.0f);
    }
    tile.computeTexCoords();
    tile.buildTriangles();
    // Ten corners fan into 10 - 2 = 8 triangles, so the full polygon exactly fills the triangle
    // limit.
    EXPECT_EQ(tile.triangleCount, Tile::MaxTriangles);
}

// Sets up one drawable 64 by 64 texture with key 7, shown by material 0. Tests that leave
// tile.material alone rely on a new tile referring to that material.
class TileTexels : public testing::Test {
protected:
    void SetUp() override
    {
        manager->clear();
        auto texture = std::make_unique<Texture>();
        texture->allocate(64, 64, Image::Palettised);
        // Without this mark the manager would treat the texture as not fully read and give null
        // for it, and the texels would all be zero.
        texture->complete = true;
        texture->transparentKey = 7;
        manager->textures.push_back(std::move(texture));
        auto material = std::make_unique<Material>();
        material->frames = {0};
        manager->materials.push_back(std::move(material));
    }
    void TearDown() override { manager->clear(); }

    void setView(Tile& tile, const float (&uv)[4][2])
    {
        setViewCorners(tile, {Vec(0, 0, 0), Vec(10, 0, 0), Vec(10, 10, 0), Vec(0, 10, 0)});
        for (size_t i = 0; i < 5; ++i) {
            // The index wraps for the fifth vertex, so the closing copy gets the u, v of corner 0
            // along with its position.
            tile.viewVertices[i].setTexCoord(uv[i % 4][0], uv[i % 4][1]);
        }
    }

    platform::ScopedVirtualClock clock;
    MaterialManager* manager = MaterialManager::instance();
};

// One texel per unit of distance whatever the spacing of u, v: corner 0's
// u, v choose the texel there, corners 1 and 2 only the directions.
TEST_F(TileTexels, OneTexelPerUnitFromCornerZerosTexel)
{
    struct Case {
        const char* what;
        float uv[4][2];
        float texels[4][2];
    };
    // Stored v runs downwards as negative numbers, so -0.25 means row 16 and not row -16. Doubling
    // the span changes nothing because only the directions of u and v are used: a corner 10 units
    // away is 10 texels away in either case. In the turned case the step to corner 1 changes v
    // alone, so (10, 0) shows texel (0, 10).
    const Case cases[] = {
        {"u, v spanning the texture once", {{0, 0}, {1, 0}, {1, -1}, {0, -1}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"spanning it twice", {{0, 0}, {2, 0}, {2, -2}, {0, -2}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // baseU = 0.5 * 64 = 32, baseV = 0.25 * 64 = 16.
        {"corner 0 at texel (32, 16)",
         {{0.5f, -0.25f}, {1.5f, -0.25f}, {1.5f, -1.25f}, {0.5f, -1.25f}},
         {{32, 16}, {42, 16}, {42, 26}, {32, 26}}},
        // u runs down the tile, v across: the axes swap.
        {"texture turned a quarter", {{0, 0}, {0, -1}, {1, -1}, {1, 0}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    };
    for (const Case& c : cases) {
        Tile tile;
        setView(tile, c.uv);
        tile.beginClip();
        tile.computeTexCoords();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tile.texU[i], c.texels[i][0]) << c.what << " corner " << i;
            EXPECT_EQ(tile.texV[i], c.texels[i][1]) << c.what << " corner " << i;
        }
    }
}

TEST_F(TileTexels, ClippedCornersGetTheTexelTheyShow)
{
    Tile tile;
    setView(tile, {{0, 0}, {1, 0}, {1, -1}, {0, -1}});
    tile.beginClip();
    // The cut points (2.5, 0) and (2.5, 10) have no stored u, v of their own. Their texel follows
    // from the distance to corner 0, so the column is about 2.5; stretching the texture over the
    // tile would have given 0.25 * 64 = 16.
    tile.clipAgainst(plane(1, 0, 0, -2.5f));  // keep x < 2.5
    ASSERT_EQ(tile.clipCount, 4);
    tile.computeTexCoords();
    // (2.5, 0) + 0.5 rounds down to column 3.
    const float expected[4][2] = {{0, 0}, {3, 0}, {3, 10}, {0, 10}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.texU[i], expected[i][0]) << i;
        EXPECT_EQ(tile.texV[i], expected[i][1]) << i;
    }
}

TEST_F(TileTexels, MaterialWithoutTextureGivesZeroTexelsAndNoTexture)
{
    Tile tile;
    // There is a single material, so index 5 is past the list. The tile keeps its shape and still
    // gives two triangles, but they carry a null texture and key -1, which whoever draws them has
    // to expect.
    tile.material = 5;
    setView(tile, {{0, 0}, {1, 0}, {1, -1}, {0, -1}});
    tile.beginClip();
    tile.computeTexCoords();
    tile.buildTriangles();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.texU[i], 0.0f);
        EXPECT_EQ(tile.texV[i], 0.0f);
    }
    ASSERT_EQ(tile.triangleCount, 2);
    EXPECT_EQ(tile.triangles[0].texture, nullptr);
    EXPECT_EQ(tile.triangles[0].transparentKey, -1);
}

// A fan around corner 0: clipCount - 2 triangles (0, i+1, i+2), each with the
// material's texture and key, the tile's surface and the corners' texels.
TEST_F(TileTexels, FanAroundCornerZero)
{
    // Two corners make no triangle, three make the smallest fan, and five give several triangles
    // that share corner 0.
    for (int count : {2, 3, 5}) {
        Tile tile;
        tile.surfaceId = 17;
        tile.clipCount = count;
        // The polygon is written straight into the tile, closing entry included, so buildTriangles
        // is checked apart from clipping and texel mapping. Corner i gets position (i, i * i) and
        // texel (10i, 100i), which makes each corner recognisable in the output.
        for (int i = 0; i <= count; ++i) {
            tile.clipVertices[size_t(i)].set(float(i), float(i * i), 1.0f);
            tile.texU[size_t(i)] = float(10 * i);
            tile.texV[size_t(i)] = float(100 * i);
        }
        tile.buildTriangles();
        ASSERT_EQ(tile.triangleCount, count > 2 ? count - 2 : 0) << count;
        for (int t = 0; t < tile.triangleCount; ++t) {
            const Triangle& tri = tile.triangles[size_t(t)];
            // For five corners and t = 2 the triangle is (0, 3, 4): p1 must be (3, 9) with texel
            // (30, 300), and p2 (4, 16) with texel (40, 400).
            const int corners[3] = {0, t + 1, t + 2};
            const Vec* points[3] = {&tri.p0, &tri.p1, &tri.p2};
            const float texels[3][2] = {{tri.texU0, tri.texV0}, {tri.texU1, tri.texV1}, {tri.texU2, tri.texV2}};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(points[k]->x, float(corners[k])) << count << " triangle " << t;
                EXPECT_EQ(points[k]->y, float(corners[k] * corners[k]));
                EXPECT_EQ(texels[k][0], float(10 * corners[k]));
                EXPECT_EQ(texels[k][1], float(100 * corners[k]));
            }
            EXPECT_EQ(tri.surfaceId, 17);
            EXPECT_EQ(tri.texture, manager->textures[0].get());
            EXPECT_EQ(tri.transparentKey, 7);
        }
    }
}

}  // namespace
