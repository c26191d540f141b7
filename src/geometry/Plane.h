#pragma once

#include "geometry/Vec.h"

class Line;

// An oriented plane: normal.p + d > 0 is the front. Tiles derive from it and
// frusta are built of it; every side test of the engine goes through classify.
class Plane {
public:
    static constexpr int Back = 0;
    static constexpr int Front = 1;
    static constexpr int On = 2;

    Plane() = default;
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;
    virtual ~Plane() = default;

    void clear();
    // normal = (p1 - p0) x (p2 - p0), normalised; d = -(p0.normal).
    void fromPoints(const Vec& p0, const Vec& p1, const Vec& p2);
    // 1 front, 0 back, 2 within 0.00001 of the plane.
    int classify(const Vec& p) const;
    // False for a line parallel to the plane; t may lie outside 0..1.
    // Keeps t in lastT.
    bool intersect(const Line& line, float& t) const;
    // The same without keeping t: what clipping and the visibility tests
    // use, so one frustum can be read by any number of threads at once.
    bool crossing(const Line& line, float& t) const;
    float getLastT() const { return lastT; }

    Vec normal;
    float d = 0.0f;
    // Kept by intersect for callers that read it afterwards (the floor search).
    mutable float lastT = 0.0f;
};
