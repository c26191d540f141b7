/*
 * Fills matrices for Vec::transform, each setter writing only part of the cells. setColumns and
 * setRows zero the translation row, so setTranslation has to come after them, while the rotations
 * leave that row alone and can come before or after it.
 */
#include "geometry/Matrix.h"

#include <cmath>

#include "geometry/TArc.h"

Matrix::Matrix() : arc(TArc::instance()) { identity(); }

void Matrix::identity()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
}

void Matrix::setColumns(const Vec& c0, const Vec& c1, const Vec& c2)
{
    const float rows[3][3] = {{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = rows[r][0];
        m[r][1] = rows[r][1];
        m[r][2] = rows[r][2];
        m[r][3] = 0.0f;
    }
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Matrix::setRows(const Vec& r0, const Vec& r1, const Vec& r2)
{
    const Vec* rows[3] = {&r0, &r1, &r2};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = rows[r]->x;
        m[r][1] = rows[r]->y;
        m[r][2] = rows[r]->z;
        m[r][3] = 0.0f;
    }
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Matrix::setRotationYFrom(float s, float c)
{
    // For row vectors this gives x' = x*c + z*s and z' = z*c - x*s, the same turn as Vec::rotateY:
    // a quarter turn takes +z to +x.
    m[0][0] = c;    m[0][1] = 0.0f; m[0][2] = -s;   m[0][3] = 0.0f;
    m[1][0] = 0.0f; m[1][1] = 1.0f; m[1][2] = 0.0f; m[1][3] = 0.0f;
    m[2][0] = s;    m[2][1] = 0.0f; m[2][2] = c;    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

// The degrees index the tables directly, so they must lie in 0..360.
void Matrix::setRotationY(int degrees) { setRotationYFrom(arc->sin(degrees), arc->cos(degrees)); }

void Matrix::setRotationYRadians(float angle)
{
    // Library functions instead of the tables: results differ slightly from setRotationY, whose
    // radians rest on 3.14.
    setRotationYFrom(float(std::sin(double(angle))), float(std::cos(double(angle))));
}

void Matrix::setRotationXRadians(float angle)
{
    const float s = float(std::sin(double(angle)));
    const float c = float(std::cos(double(angle)));
    m[0][0] = 1.0f; m[0][1] = 0.0f; m[0][2] = 0.0f; m[0][3] = 0.0f;
    // Gives y' = y*c - z*s and z' = y*s + z*c, so a positive angle turns +y towards +z.
    m[1][0] = 0.0f; m[1][1] = c;    m[1][2] = s;    m[1][3] = 0.0f;
    m[2][0] = 0.0f; m[2][1] = -s;   m[2][2] = c;    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

void Matrix::setTranslation(const Vec& t)
{
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
}
