/*
 * Pins the angle tables and the matrix transforms to exact or tightly bounded numbers. The TArc
 * tests fix the table values and the wrapping of whole degrees; the matrix tests load a rotation,
 * translation or set of axes, pass a vector through transform, which changes it in place, and
 * compare components.
 */
#include <gtest/gtest.h>

#include "geometry/Matrix.h"
#include "geometry/TArc.h"

namespace {

// The tables take pi as about 3.14: sin(180) is the shortfall 3.14159 - 3.14 = 0.0015925, and
// sin(360) is twice that, negated. Entry 360 is therefore distinct from entry 0.
TEST(TArc, TablesUseTheEnginePi)
{
    const TArc* arc = TArc::instance();
    EXPECT_FLOAT_EQ(arc->sin(90), 0.9999997f);
    EXPECT_NEAR(arc->cos(90), 0.00079627f, 5e-9f);
    EXPECT_NEAR(arc->tan(90), 1255.848f, 0.01f);
    EXPECT_NEAR(arc->sin(180), 0.0015925f, 5e-8f);
    EXPECT_FLOAT_EQ(arc->cos(180), -0.9999987f);
    EXPECT_NEAR(arc->sin(360), -0.0031851f, 5e-8f);
    EXPECT_FLOAT_EQ(arc->cos(360), 0.9999949f);
    EXPECT_FLOAT_EQ(arc->tan(45), 0.999204f);
    EXPECT_NE(arc->sin(360), arc->sin(0));
}

// One turn is added or taken off at most once, so 720 gives 360 and not 0.
TEST(TArc, WrapCorrectsByOneTurn)
{
    const int cases[][2] = {{-1, 359}, {360, 0}, {359, 359}, {-360, 0}, {720, 360}, {-2, 358}, {2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(TArc::instance()->wrap(c[0]), c[1]) << c[0];
    }
}

TEST(Matrix, IdentityAndTranslation)
{
    Matrix m;
    Vec v(1.5f, -2.0f, 3.25f);
    v.transform(m);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.25f);

    // v still holds the first result, so x becomes 1.5 + 10 = 11.5.
    m.setTranslation(Vec(10, 20, 30));
    v.transform(m);
    EXPECT_EQ(v.x, 11.5f);
    EXPECT_EQ(v.y, 18.0f);
    EXPECT_EQ(v.z, 33.25f);
}

TEST(Matrix, RotationYMatchesRotateYAndKeepsTranslation)
{
    Matrix m;
    m.setRotationY(90);
    Vec a(1, 0, 0);
    a.transform(m);
    EXPECT_NEAR(a.x, 0.00079627f, 5e-9f);
    EXPECT_FLOAT_EQ(a.z, -0.9999997f);
    Vec b(1, 0, 0);
    b.rotateY(90);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);

    Vec c(0, 0, 1);
    c.transform(m);
    Vec d(0, 0, 1);
    d.rotateY(90);
    EXPECT_FLOAT_EQ(c.x, 0.9999997f);
    EXPECT_NEAR(c.z, 0.00079627f, 5e-9f);
    EXPECT_EQ(c.x, d.x);
    EXPECT_EQ(c.z, d.z);

    // Setting a rotation must leave the translation in row 3 alone; only identity clears it.
    m.setTranslation(Vec(5, 6, 7));
    m.setRotationY(180);
    EXPECT_EQ(m.m[3][0], 5.0f);
    EXPECT_EQ(m.m[3][2], 7.0f);
    m.identity();
    EXPECT_EQ(m.m[3][0], 0.0f);
}

// Radians bypass the degree tables: their cos(90) of 0.0008 would miss this tolerance.
TEST(Matrix, RotationXRadiansTurnsYTowardZ)
{
    Matrix m;
    m.setRotationXRadians(1.5707963f);
    Vec v(0, 1, 0);
    v.transform(m);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
}

TEST(Matrix, ColumnsProjectAndRowsCombine)
{
    Matrix m;
    m.setColumns(Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
    Vec p(2, 3, 4);
    p.transform(m);
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.z, 3.0f);

    // Rows are weighted by the components and summed: 2*(0,1,0) + 3*(1,0,0) + 4*(0,0,2) = (3,2,8).
    // With setColumns each result is instead a dot product with one column.
    m.setRows(Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, 2));
    Vec q(2, 3, 4);
    q.transform(m);
    EXPECT_EQ(q.x, 3.0f);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, 8.0f);
}

}  // namespace
