#pragma once

#include "geometry/Vec.h"

// The parametric line origin + t*dir: t = 0 at the first point, 1 at the second.
class Line {
public:
    Line() = default;
    virtual ~Line() = default;

    void set(const Vec& p0, const Vec& p1);
    void pointAt(float t, Vec& out) const;
    const Vec& computePoint(float t);

    Vec origin;
    Vec point;
    Vec dir;
};
