#pragma once

#include "geometry/Vec.h"

class TArc;

// A 4 x 4 matrix for row vectors: p' = (x, y, z, 1) * m, row 3 holds the
// translation. There is no product: a caller that needs two transforms keeps
// two matrices and applies them one after the other.
class Matrix {
public:
    Matrix();
    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;
    virtual ~Matrix() = default;

    void identity();
    // Multiplying by it gives (p.c0, p.c1, p.c2).
    void setColumns(const Vec& c0, const Vec& c1, const Vec& c2);
    // Multiplying by it gives p.x*r0 + p.y*r1 + p.z*r2.
    void setRows(const Vec& r0, const Vec& r1, const Vec& r2);
    // The rotations keep the translation row.
    void setRotationY(int degrees);
    void setRotationYRadians(float angle);
    void setRotationXRadians(float angle);
    void setTranslation(const Vec& t);

    TArc* arc;
    float m[4][4];

private:
    void setRotationYFrom(float s, float c);
};
