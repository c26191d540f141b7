/*
 * Builds oriented planes, sorts points by side and finds where lines meet a plane. fromPoints
 * makes the normal unit length, so normal.p + d is a signed distance and the side tolerance is a
 * distance too.
 */
#include "geometry/Plane.h"

#include <cmath>

#include "geometry/Line.h"

namespace {
// One tolerance for the side test and for a line's slope against the plane.
constexpr float tolerance = 0.00001f;
}

void Plane::clear()
{
    normal.clear();
    d = 0.0f;
}

void Plane::fromPoints(const Vec& p0, const Vec& p1, const Vec& p2)
{
    Vec e1;
    Vec e2;
    Vec::difference(p0, p1, e1);
    Vec::difference(p0, p2, e2);
    Vec::cross(e1, e2, normal);
    // A cross product of exactly zero stays zero here; d is then 0 as well, so classify answers On
    // and crossing finds nothing.
    normal.normalize();
    d = -p0.dot(normal);
}

int Plane::classify(const Vec& p) const
{
    const float s = p.dot(normal) + d;
    if (s > tolerance) {
        return Front;
    }
    if (s < -tolerance) {
        return Back;
    }
    return On;
}

bool Plane::intersect(const Line& line, float& t) const
{
    if (!crossing(line, t)) {
        return false;
    }
    lastT = t;
    return true;
}

bool Plane::crossing(const Line& line, float& t) const
{
    const float den = normal.dot(line.dir);
    if (std::fabs(den) < tolerance) {
        return false;
    }
    // Solves normal.(origin + t*dir) + d = 0. With normal +y, d = -2, origin.y = 0 and dir.y = 4,
    // t = 2 / 4 = 0.5.
    t = -(normal.dot(line.origin) + d) / den;
    return true;
}
