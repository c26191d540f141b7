/*
 * Fixes the arithmetic of Vec and Vertex down to rounding, since several checks compare floats
 * exactly. The vector operations change the object in place and return it for chaining, or write
 * to an out parameter; the heading table then covers the conversion from a direction to whole
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Vec.h"
#include "geometry/Vertex.h"

namespace {

// The difference is second minus first, 4 - 1 = 3 in x.
TEST(Vec, DifferenceAddAndSubReturnTheChangedObject)
{
    Vec out;
    Vec::difference(Vec(1, 2, 3), Vec(4, 6, 8), out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 4.0f);
    EXPECT_EQ(out.z, 5.0f);

    Vec a(1, 1, 1);
    EXPECT_EQ(&a.add(Vec(1, 2, 3)), &a);
    EXPECT_EQ(a.z, 4.0f);
    EXPECT_EQ(&a.sub(Vec(1, 1, 1)).scale(2.0f).negate(), &a);
    EXPECT_EQ(a.x, -2.0f);
    EXPECT_EQ(a.y, -4.0f);
    EXPECT_EQ(a.z, -6.0f);
}

TEST(Vec, CrossIsRightHanded)
{
    Vec out;
    Vec::cross(Vec(1, 0, 0), Vec(0, 1, 0), out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.0f);
}

TEST(Vec, DotSumsZThenYThenX)
{
    // 1e8 + 1 - 1e8: (z + y) first loses the 1, x-first order would keep it.
    const Vec a(1.0f, 1.0f, 1.0f);
    const Vec b(-1e8f, 1.0f, 1e8f);
    EXPECT_EQ(a.dot(b), (1e8f + 1.0f) + -1e8f);
}

// Multiplying by the reciprocal can round differently from dividing, so the expected values are
// written the same way. A zero vector stays zero instead of turning into NaN.
TEST(Vec, NormalizeScalesByReciprocalAndKeepsZero)
{
    Vec v(3, 0, 4);
    v.normalize();
    EXPECT_EQ(v.x, 3.0f * (1.0f / 5.0f));
    EXPECT_EQ(v.z, 4.0f * (1.0f / 5.0f));
    Vec zero;
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

// The angle is in true radians, and a zero vector gives NaN, which heading has to turn into 0.
TEST(Vec, AngleToOppositeIsPiNotTheEnginePi)
{
    EXPECT_FLOAT_EQ(Vec(0, 0, 1).angleTo(Vec(0, 0, -1)), 3.1415927f);
    EXPECT_TRUE(std::isnan(Vec(0, 0, 0).angleTo(Vec(1, 0, 0))));
}

struct HeadingCase {
    Vec direction;
    int heading;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of HeadingCase.
void PrintTo(const HeadingCase& c, std::ostream* os)
{
    *os << "(" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ") -> " << c.heading;
}

class VecHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(VecHeading, TruncatesTheEngineDegree)
{
    EXPECT_EQ(GetParam().direction.heading(), GetParam().heading);
}

// Degrees use the engine's pi of 3.14, so a quarter turn is about 90.05. Negative x gives 360 -
// 90.05 = 269.95, cut to 269, and a tiny negative x gives 360, which is not folded to 0.
INSTANTIATE_TEST_SUITE_P(Table, VecHeading,
                         ::testing::Values(HeadingCase{Vec(0, 0, 1), 0}, HeadingCase{Vec(1, 0, 0), 90},
                                           HeadingCase{Vec(0, 0, -1), 180}, HeadingCase{Vec(-1, 0, 0), 269},
                                           HeadingCase{Vec(1, 0, 1), 45}, HeadingCase{Vec(-1, 0, 1), 314},
                                           HeadingCase{Vec(-0.0000001f, 0, 1), 360},
                                           // No angle: zero vector, and a cosine rounded past 1.
                                           HeadingCase{Vec(0, 0, 0), 0}, HeadingCase{Vec(0, 1, 1), 0}));

TEST(Vertex, AssignCopiesTextureCoordinates)
{
    Vertex a;
    a.set(1, 2, 3);
    a.setTexCoord(0.25f, -0.5f);
    Vertex b;
    b.assign(a);
    EXPECT_EQ(b.y, 2.0f);
    EXPECT_EQ(b.u, 0.25f);
    EXPECT_EQ(b.v, -0.5f);
    // The qualified call picks the base version, which copies only the position and leaves u and
    // v.
    b.Vec::assign(Vec(7, 7, 7));
    EXPECT_EQ(b.u, 0.25f);
}

}  // namespace
