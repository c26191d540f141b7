#pragma once

#include <array>
#include <cstdint>

#include "geometry/Plane.h"
#include "geometry/Vec.h"

class Tile;

// The volume that can be seen, in camera space: eye at the origin looking
// along +z, bounded by near, far and side planes through the eye. Inside means
// behind every plane (Plane::classify gives 0).
class Frustum {
public:
    static constexpr int MaxSides = 10;

    Frustum(int32_t width, int32_t height);
    virtual ~Frustum() = default;

    bool containsPoint(const Vec& p) const;
    bool isTileVisible(Tile& tile) const;
    void clipTile(Tile& tile) const;
    // Narrows a fresh viewport frustum to the portal's clipped outline.
    void fromPortal(const Tile& portal);

    int32_t fov = 60;
    int32_t height;
    int32_t width;
    int32_t farDistance = 4000;
    int32_t focal = 0;
    int32_t farZ = 0;
    Vec rayStart;
    Vec rayEnd;
    Vec eye;
    float nearZ = 1.0f;
    std::array<Vec, 4> nearCorners;
    Vec farCentre;
    std::array<Vec, 4> focalCorners;
    std::array<Vec, 4> farCorners;
    int32_t sideCount = 4;
    // Entries 0..3 of a viewport frustum: top, right, bottom, left.
    std::array<Plane, MaxSides> sides;
    Plane nearPlane;
    Plane focalPlane;
    Plane farPlane;
};
