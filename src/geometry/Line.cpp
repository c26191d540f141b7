/*
 * Keeps a line as its first point plus the unnormalised step to the second, so t counts whole
 * segments.
 */
#include "geometry/Line.h"

void Line::set(const Vec& p0, const Vec& p1)
{
    origin.assign(p0);
    Vec::difference(p0, p1, dir);
}

void Line::pointAt(float t, Vec& out) const
{
    out.assign(dir);
    out.scale(t).add(origin);
}

const Vec& Line::computePoint(float t)
{
    pointAt(t, point);
    return point;
}
