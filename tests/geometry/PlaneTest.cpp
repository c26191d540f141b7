/*
 * Checks planes built from three points, how they classify points, and where lines cross them.
 * Most cases share the plane z = 0, so a point's z is its signed distance and the expected results
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "geometry/Line.h"
#include "geometry/Plane.h"

namespace {

Plane xyPlane()
{
    Plane p;
    p.fromPoints(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
    return p;
}

TEST(Plane, FromPointsIsCounterClockwiseFront)
{
    const Plane p = xyPlane();
    EXPECT_EQ(p.normal.z, 1.0f);
    EXPECT_EQ(p.d, 0.0f);
    const struct {
        Vec point;
        int side;
    } cases[] = {{Vec(0, 0, 1), Plane::Front}, {Vec(0, 0, -1), Plane::Back},
                 {Vec(5, 5, 0), Plane::On},    {Vec(0, 0, 0.000005f), Plane::On},
                 {Vec(0, 0, 0.00002f), Plane::Front}, {Vec(0, 0, -0.00002f), Plane::Back}};
    for (const auto& c : cases) {
        EXPECT_EQ(p.classify(c.point), c.side) << c.point.z;
    }
}

TEST(Plane, IntersectGivesParameterAndKeepsIt)
{
    Plane p = xyPlane();
    Line line;
    line.set(Vec(0, 0, 1), Vec(0, 0, -1));
    float t = -7.0f;
    ASSERT_TRUE(p.intersect(line, t));
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(p.getLastT(), 0.5f);
    const Vec& hit = line.computePoint(t);
    EXPECT_EQ(hit.x, 0.0f);
    EXPECT_EQ(hit.z, 0.0f);

    // A parallel line returns false and leaves both the caller's t and the remembered one as they
    // were.
    Line parallel;
    parallel.set(Vec(0, 0, 3), Vec(1, 0, 3));
    float untouched = 42.0f;
    EXPECT_FALSE(p.intersect(parallel, untouched));
    EXPECT_EQ(untouched, 42.0f);
    EXPECT_EQ(p.getLastT(), 0.5f);

    // Lines are not cut to their two points. Here z = 2 - t reaches 0 at t = 2, and the next line
    // gives -1, so a caller wanting a segment must test for 0 to 1 itself.
    Line beyond;
    beyond.set(Vec(0, 0, 2), Vec(0, 0, 1));
    ASSERT_TRUE(p.intersect(beyond, t));
    EXPECT_EQ(t, 2.0f);
    Line behind;
    behind.set(Vec(0, 0, 1), Vec(0, 0, 2));
    ASSERT_TRUE(p.intersect(behind, t));
    EXPECT_EQ(t, -1.0f);
}

// The cross product of collinear edges is zero, so every distance comes out 0 and no line can
// cross.
TEST(Plane, CollinearPointsGiveAPlaneThatIsEverywhere)
{
    Plane p;
    p.fromPoints(Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2));
    EXPECT_EQ(p.classify(Vec(100, -3, 8)), Plane::On);
    Line line;
    line.set(Vec(0, 0, 1), Vec(0, 0, -1));
    float t;
    EXPECT_FALSE(p.intersect(line, t));
}

TEST(Line, PointAtScalesDirectionThenAddsOrigin)
{
    Line line;
    line.set(Vec(1, 2, 3), Vec(3, 6, 11));
    Vec out;
    line.pointAt(0.25f, out);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, 3.0f);
    EXPECT_EQ(out.z, 5.0f);
}

}  // namespace
