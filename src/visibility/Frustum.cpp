#include "visibility/Frustum.h"

#include <cstdio>

#include "geometry/Line.h"
#include "geometry/TArc.h"
#include "world/Tile.h"

namespace {

enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Whether the line's crossing of face lies within the four planes that bound
// that face (every one must put the point behind it).
bool crossesFace(Line& edge, const Plane& face, const Plane* const (&bounds)[4])
{
    float t = 0.0f;
    if (!face.crossing(edge, t) || t < 0.0f || t > 1.0f) {
        return false;
    }
    const Vec& hit = edge.computePoint(t);
    for (const Plane* bound : bounds) {
        if (bound->classify(hit) != Plane::Back) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The viewport volume: the focal plane lies where one unit is one pixel, the
// far plane farDistance beyond it, and the four side planes pass through the
// eye and the focal plane's corners, their normals pointing out of the volume.
Frustum::Frustum(int32_t viewWidth, int32_t viewHeight) : height(viewHeight), width(viewWidth)
{
    rayStart.set(0.0f, 0.0f, 0.0f);
    rayEnd.set(0.0f, 0.0f, 300.0f);
    eye.set(0.0f, 0.0f, 0.0f);

    const float hw = float(width) * 0.5f;
    const float hh = float(height) * 0.5f;
    const float t = TArc::instance()->tan(fov / 2);
    // hw / tan(30) stays below 2^31 for any int32 width: the truncation is defined.
    focal = int32_t(hw / t);
    farZ = farDistance + focal;
    const float inverseFocal = 1.0f / float(focal);
    const float fz = float(farZ);
    const float fh = inverseFocal * hh * fz;
    const float fw = inverseFocal * hw * fz;
    const float f = float(focal);

    nearCorners = {Vec(hw, -hh, nearZ), Vec(hw, hh, nearZ), Vec(-hw, -hh, nearZ), Vec(-hw, hh, nearZ)};
    farCentre.set(0.0f, 0.0f, fz);
    focalCorners = {Vec(hw, -hh, f), Vec(hw, hh, f), Vec(-hw, -hh, f), Vec(-hw, hh, f)};
    farCorners = {Vec(fw, -fh, fz), Vec(fw, fh, fz), Vec(-fw, -fh, fz), Vec(-fw, fh, fz)};

    nearPlane.fromPoints(Vec(-hw, -hh, nearZ), Vec(-hw, hh, nearZ), Vec(hw, -hh, nearZ));
    focalPlane.fromPoints(Vec(-hw, -hh, f), Vec(-hw, hh, f), Vec(hw, -hh, f));
    farPlane.fromPoints(Vec(fw, -fh, fz), Vec(fw, fh, fz), Vec(-fw, -fh, fz));
    sides[Top].fromPoints(Vec(hw, hh, f), Vec(-hw, hh, f), Vec(fw, fh, fz));
    sides[Bottom].fromPoints(Vec(-hw, -hh, f), Vec(hw, -hh, f), Vec(-fw, -fh, fz));
    sides[Left].fromPoints(Vec(-fw, -fh, fz), Vec(-fw, fh, fz), Vec(-hw, -hh, f));
    sides[Right].fromPoints(Vec(hw, -hh, f), Vec(hw, hh, f), Vec(fw, -fh, fz));
    sideCount = 4;
}

// Inside only when strictly behind every plane in use: a point on a plane
// (within the side test's tolerance) is outside.
bool Frustum::containsPoint(const Vec& p) const
{
    for (int i = 0; i < sideCount; ++i) {
        if (sides[size_t(i)].classify(p) != Plane::Back) {
            return false;
        }
    }
    return nearPlane.classify(p) == Plane::Back && farPlane.classify(p) == Plane::Back;
}

// Cheap rejections first: a tile wholly at or before the near plane is never
// seen; then any corner inside, any edge through a face, and last the central
// ray, which finds a tile covering the middle of the view with every corner
// outside. Only the viewport's four sides take part in the edge test.
bool Frustum::isTileVisible(Tile& tile) const
{
    constexpr int corners = Tile::Corners;
    const auto& w = tile.viewVertices;
    bool beyondNear = false;
    for (int i = 0; i < corners; ++i) {
        beyondNear = beyondNear || nearPlane.classify(w[size_t(i)]) == Plane::Back;
    }
    if (!beyondNear) {
        return false;
    }
    for (int i = 0; i < corners; ++i) {
        if (containsPoint(w[size_t(i)])) {
            return true;
        }
    }

    const Plane& top = sides[Top];
    const Plane& right = sides[Right];
    const Plane& bottom = sides[Bottom];
    const Plane& left = sides[Left];
    const Plane* const verticalBounds[4] = {&bottom, &farPlane, &nearPlane, &top};
    const Plane* const horizontalBounds[4] = {&left, &right, &farPlane, &nearPlane};
    const Plane* const depthBounds[4] = {&left, &bottom, &right, &top};
    Line edge;
    for (int i = 0; i < corners; ++i) {
        edge.set(w[size_t(i)], w[size_t((i + 1) % corners)]);
        if (crossesFace(edge, right, verticalBounds) || crossesFace(edge, left, verticalBounds) ||
            crossesFace(edge, top, horizontalBounds) || crossesFace(edge, bottom, horizontalBounds) ||
            crossesFace(edge, nearPlane, depthBounds) || crossesFace(edge, farPlane, depthBounds)) {
            return true;
        }
    }
    return tile.intersectsSegment(rayStart, rayEnd);
}

// Drawing clips against near and far first, then the four viewport sides;
// portal sides beyond the first four never clip.
void Frustum::clipTile(Tile& tile) const
{
    tile.beginClip();
    tile.clipAgainst(nearPlane);
    tile.clipAgainst(farPlane);
    tile.clipAgainst(sides[Left]);
    tile.clipAgainst(sides[Right]);
    tile.clipAgainst(sides[Top]);
    tile.clipAgainst(sides[Bottom]);
}

// One side plane through the eye per edge of the clipped outline; a clockwise
// outline (as the eye sees it) puts the view through the portal behind every
// plane. An edge shorter than a unit gives no reliable plane, so the whole
// viewport volume is kept instead.
void Frustum::fromPortal(const Tile& portal)
{
    const int n = portal.clipCount < MaxSides ? portal.clipCount : MaxSides;
    const auto& c = portal.clipVertices;
    Vec edge;
    for (int i = 0; i < n; ++i) {
        Vec::difference(c[size_t(i)], c[size_t(i + 1)], edge);
        const float length = edge.length();
        if (length < 1.0f) {
            std::printf("Portalfrustum skipped len=%lf", double(length));
            return;
        }
    }
    sideCount = n;
    for (int i = 0; i < n; ++i) {
        sides[size_t(i)].fromPoints(eye, c[size_t(i)], c[size_t(i + 1)]);
    }
    // The ray aims through the middle of corners 0 and 2, a hundred times as far.
    Vec middle;
    Vec::difference(c[0], c[2], middle);
    middle.scale(0.5f).add(c[0]);
    rayEnd.assign(middle.scale(100.0f));
}
