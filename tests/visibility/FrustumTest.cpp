#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visibility/Frustum.h"
#include "world/Tile.h"

namespace {

// A tile whose camera-space corners are the given four, with its plane
// through corners 0, 2, 1 as the frame's transform leaves it.
void placeTile(Tile& tile, const std::vector<Vec>& corners)
{
    for (size_t i = 0; i <= 4; ++i) {
        tile.viewVertices[i].assign(corners[i % 4]);
    }
    tile.fromPoints(tile.viewVertices[0], tile.viewVertices[2], tile.viewVertices[1]);
}

// A portal outline as clipping leaves it: the corners and a closing copy.
void setOutline(Tile& tile, const std::vector<Vec>& corners)
{
    tile.clipCount = int32_t(corners.size());
    for (size_t i = 0; i <= corners.size(); ++i) {
        tile.clipVertices[i].assign(corners[i % corners.size()]);
    }
}

std::vector<Vec> square(float half, float z)
{
    return {Vec(-half, -half, z), Vec(half, -half, z), Vec(half, half, z), Vec(-half, half, z)};
}

void expectSamePlane(const Plane& a, const Plane& b)
{
    EXPECT_EQ(a.normal.x, b.normal.x);
    EXPECT_EQ(a.normal.y, b.normal.y);
    EXPECT_EQ(a.normal.z, b.normal.z);
    EXPECT_EQ(a.d, b.d);
}

TEST(Frustum, ViewportVolumeFor640x400)
{
    const Frustum f(640, 400);
    EXPECT_EQ(f.focal, 554);
    EXPECT_EQ(f.farZ, 4554);
    EXPECT_NEAR(f.farCorners[1].x, 2630.47f, 0.01f);
    EXPECT_NEAR(f.farCorners[1].y, 1644.04f, 0.01f);
    EXPECT_EQ(f.sideCount, 4);
    EXPECT_EQ(f.rayEnd.z, 300.0f);
    // Near looks at the eye, far away from it.
    EXPECT_EQ(f.nearPlane.normal.z, -1.0f);
    EXPECT_EQ(f.nearPlane.d, 1.0f);
    EXPECT_EQ(f.farPlane.normal.z, 1.0f);
    EXPECT_EQ(f.farPlane.d, -4554.0f);
    // Side normals point out of the volume and lean toward the eye.
    EXPECT_GT(f.sides[0].normal.y, 0.0f);
    EXPECT_GT(f.sides[1].normal.x, 0.0f);
    EXPECT_LT(f.sides[2].normal.y, 0.0f);
    EXPECT_LT(f.sides[3].normal.x, 0.0f);
    for (const Plane& side : f.sides) {
        EXPECT_LE(side.normal.z, 0.0f);
    }
}

struct PointCase {
    const char* name;
    Vec point;
    bool inside;
    int plane;  // the plane that rejects it: side index, or 4 near, 5 far
};

TEST(Frustum, ContainsPointOnlyStrictlyBehindEveryPlane)
{
    const Frustum f(640, 400);
    const PointCase cases[] = {
        {"centre", Vec(0, 0, 100), true, -1},
        {"above", Vec(0, 300, 100), false, 0},
        {"right", Vec(300, 0, 100), false, 1},
        {"before near", Vec(0, 0, 0.5f), false, 4},
        {"beyond far", Vec(0, 0, 5000), false, 5},
        {"on near", Vec(0, 0, 1.0f), false, 4},
        {"on right side", Vec(320, 0, 554), false, 1},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(f.containsPoint(c.point), c.inside) << c.name;
        if (c.plane >= 0) {
            const Plane& p = c.plane < 4 ? f.sides[size_t(c.plane)] : c.plane == 4 ? f.nearPlane : f.farPlane;
            EXPECT_NE(p.classify(c.point), Plane::Back) << c.name;
        }
    }
}

struct TileCase {
    const char* name;
    std::vector<Vec> corners;
    bool visible;
};

TEST(Frustum, TileVisibility)
{
    const Frustum f(640, 400);
    const TileCase cases[] = {
        {"corner inside", square(10, 100), true},
        // Every corner outside, no edge meets a face: only the central ray finds it.
        {"wall within the ray", square(5000, 200), true},
        {"wall beyond the ray", square(5000, 400), false},
        // A strip across the view, beyond the ray: its edges cross the side faces.
        {"strip across the view",
         {Vec(-5000, -1, 1000), Vec(5000, -1, 1000), Vec(5000, 1, 1000), Vec(-5000, 1, 1000)}, true},
        {"strip beside the view",
         {Vec(2000, -1, 1000), Vec(5000, -1, 1000), Vec(5000, 1, 1000), Vec(2000, 1, 1000)}, false},
        // The ray would hit these, but no corner lies beyond the near plane.
        {"wall on the near plane", square(100, 1.0f), false},
        {"wall before the near plane", square(100, 0.5f), false},
        {"wall just beyond the near plane", square(100, 1.5f), true},
    };
    for (const TileCase& c : cases) {
        Tile tile;
        placeTile(tile, c.corners);
        EXPECT_EQ(f.isTileVisible(tile), c.visible) << c.name;
    }
}

TEST(Frustum, ClipTileCutsToTheViewportSides)
{
    const Frustum f(640, 400);
    Tile tile;
    placeTile(tile, square(1000, 100));
    f.clipTile(tile);
    ASSERT_EQ(tile.clipCount, 4);
    // At z = 100 the volume spans x = +-320/554*100 and y = +-200/554*100.
    for (int i = 0; i <= tile.clipCount; ++i) {
        const Vec& c = tile.clipVertices[size_t(i)];
        EXPECT_NEAR(std::abs(c.x), 57.76f, 0.01f);
        EXPECT_NEAR(std::abs(c.y), 36.10f, 0.01f);
        EXPECT_NEAR(c.z, 100.0f, 0.001f);
    }
}

TEST(Frustum, ClockwiseSquarePortalNarrowsTheView)
{
    Frustum f(640, 400);
    Tile portal;
    // Clockwise as the eye sees it: top left, top right, bottom right, bottom left.
    setOutline(portal, {Vec(-20, 20, 100), Vec(20, 20, 100), Vec(20, -20, 100), Vec(-20, -20, 100)});
    testing::internal::CaptureStdout();
    f.fromPortal(portal);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(f.sideCount, 4);
    EXPECT_TRUE(f.containsPoint(Vec(0, 0, 200)));
    // Inside the viewport but beside the portal.
    EXPECT_TRUE(Frustum(640, 400).containsPoint(Vec(80, 0, 200)));
    EXPECT_FALSE(f.containsPoint(Vec(80, 0, 200)));
    EXPECT_FALSE(f.containsPoint(Vec(0, -80, 200)));
    // The central ray runs through the middle of corners 0 and 2, a hundred times as far.
    EXPECT_EQ(f.rayEnd.x, 0.0f);
    EXPECT_EQ(f.rayEnd.y, 0.0f);
    EXPECT_EQ(f.rayEnd.z, 10000.0f);
}

TEST(Frustum, ShortPortalEdgeKeepsTheViewport)
{
    Frustum f(640, 400);
    const Frustum viewport(640, 400);
    Tile portal;
    setOutline(portal, {Vec(-20, 20, 100), Vec(20, 20, 100), Vec(20, -20, 100), Vec(20, -20.5f, 100)});
    testing::internal::CaptureStdout();
    f.fromPortal(portal);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Portalfrustum skipped len=0.500000");
    EXPECT_EQ(f.sideCount, 4);
    for (size_t i = 0; i < 4; ++i) {
        expectSamePlane(f.sides[i], viewport.sides[i]);
    }
    EXPECT_EQ(f.rayEnd.z, 300.0f);
}

TEST(Frustum, TriangularPortalKeepsTheViewportLeftSide)
{
    Frustum f(640, 400);
    const Frustum viewport(640, 400);
    Tile portal;
    // Clockwise, reaching far left of the view at z = 100 (x = -57.76).
    setOutline(portal, {Vec(-200, 50, 100), Vec(50, -50, 100), Vec(-200, -50, 100)});
    f.fromPortal(portal);
    EXPECT_EQ(f.sideCount, 3);
    expectSamePlane(f.sides[3], viewport.sides[3]);
    EXPECT_TRUE(f.containsPoint(Vec(-30, -40, 100)));
    EXPECT_FALSE(f.containsPoint(Vec(20, 20, 100)));

    // Clipping still cuts at the viewport's left side, not at the portal's x = -200.
    Tile wall;
    placeTile(wall, square(1000, 100));
    f.clipTile(wall);
    ASSERT_GE(wall.clipCount, 3);
    float minX = 0.0f;
    for (int i = 0; i < wall.clipCount; ++i) {
        minX = std::min(minX, wall.clipVertices[size_t(i)].x);
        EXPECT_GE(wall.clipVertices[size_t(i)].y, -50.001f);
    }
    EXPECT_NEAR(minX, -57.76f, 0.01f);
}

}  // namespace
