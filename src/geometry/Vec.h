#pragma once

class Matrix;

// The engine's one vector type: positions, directions, normals, particle
// motion. Single precision throughout; the order of every sum is fixed, so
// results are the same to the bit on every build. The small operations are
// defined here: the traversal and the clipping call them per corner.
class Vec {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec() = default;
    Vec(float x, float y, float z) : x(x), y(y), z(z) {}
    Vec(const Vec&) = default;
    Vec& operator=(const Vec&) = default;
    virtual ~Vec() = default;

    void clear() { x = y = z = 0.0f; }
    void set(float nx, float ny, float nz)
    {
        x = nx;
        y = ny;
        z = nz;
    }
    void assign(const Vec& src) { set(src.x, src.y, src.z); }

    Vec& add(const Vec& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec& sub(const Vec& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vec& scale(float s);
    Vec& negate();

    // out = to - from: the step that leads from the first point to the second.
    static void difference(const Vec& from, const Vec& to, Vec& out)
    {
        out.set(to.x - from.x, to.y - from.y, to.z - from.z);
    }
    // out = a x b (right-handed); out must be a third object.
    static void cross(const Vec& a, const Vec& b, Vec& out)
    {
        out.x = a.y * b.z - a.z * b.y;
        out.y = a.z * b.x - a.x * b.z;
        out.z = a.x * b.y - a.y * b.x;
    }

    // Summed as (z*v.z + y*v.y) + x*v.x.
    float dot(const Vec& v) const { return (z * v.z + y * v.y) + x * v.x; }
    float length() const;
    // Leaves a zero vector unchanged.
    void normalize();
    // Radians in [0, pi]; NaN for a zero operand or a ratio rounded past 1.
    float angleTo(const Vec& v) const;
    // Compass angle in whole degrees 0..360 (0 along +z, 90 along +x).
    int heading() const;

    // In place, through a row-vector matrix with a divide by w.
    void transform(const Matrix& m);
    // About the y axis by a whole table degree 0..360.
    void rotateY(int degrees);
};
