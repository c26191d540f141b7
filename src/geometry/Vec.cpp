#include "geometry/Vec.h"

#include <cmath>

#include "geometry/Matrix.h"
#include "geometry/TArc.h"

Vec& Vec::scale(float s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vec& Vec::negate()
{
    x = -x;
    y = -y;
    z = -z;
    return *this;
}

float Vec::length() const { return std::sqrt(x * x + y * y + z * z); }

void Vec::normalize()
{
    const float len = length();
    if (len == 0.0f) {
        return;
    }
    const float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

float Vec::angleTo(const Vec& v) const
{
    const float ratio = dot(v) / (length() * v.length());
    return float(std::acos(double(ratio)));
}

int Vec::heading() const
{
    // The reference keeps this vector's y, so a tilted direction still
    // measures its compass angle against the forward axis.
    const Vec reference(0.0f, y, 1.0f);
    const float radians = reference.angleTo(*this);
    // 57.32484 = 180 / 3.14: the engine's pi, so a heading fed back into the
    // angle tables reproduces the direction.
    const float degrees = radians * 57.32484f;
    // A zero direction or a cosine rounded past 1 gives no angle; the result
    // indexes the 361-entry tables, so it must stay within 0..360.
    if (!(degrees >= 0.0f && degrees <= 360.0f)) {
        return 0;
    }
    return x < 0.0f ? int(360.0f - degrees) : int(degrees);
}

void Vec::transform(const Matrix& matrix)
{
    const auto& m = matrix.m;
    const float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    const float r = 1.0f / w;
    const float nx = (x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]) * r;
    const float ny = (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]) * r;
    const float nz = (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]) * r;
    set(nx, ny, nz);
}

void Vec::rotateY(int degrees)
{
    const TArc* arc = TArc::instance();
    const float s = arc->sin(degrees);
    const float c = arc->cos(degrees);
    const float nx = z * s + x * c;
    const float nz = z * c - x * s;
    x = nx;
    z = nz;
}
