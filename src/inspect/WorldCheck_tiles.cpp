#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "inspect/WorldCheck.h"

namespace io {

namespace {

// Positions closer than this count as equal, and a corner this far off the
// plane of the others as on it: far below a texel, far above float rounding.
constexpr float Tolerance = 0.01f;

struct F3 {
    float x, y, z;
};

F3 minus(F3 a, F3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
F3 cross(F3 a, F3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(F3 a, F3 b) { return (a.z * b.z + a.y * b.y) + a.x * b.x; }
float length(F3 a) { return std::sqrt(dot(a, a)); }
F3 normalised(F3 a)
{
    const float l = length(a);
    return l == 0.0f ? a : F3{a.x / l, a.y / l, a.z / l};
}
F3 position(const CornerRecord& c) { return {float(c.x), float(c.y), float(c.z)}; }

Finding error(const TileRef& ref, const std::string& what) { return {Severity::Error, ref.where, what}; }

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

bool allFinite(const TileRecord& tile)
{
    for (const CornerRecord& c : tile.corners) {
        for (double v : {c.x, c.y, c.z, c.u, c.v}) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

bool between(float value, float a, float b)
{
    return value >= std::fmin(a, b) - Tolerance && value <= std::fmax(a, b) + Tolerance;
}

// The hit test takes its box from x of corners 0 and 1 and y and z of corners
// 0 and 2: exact when the edge 0 -> 1 runs along one axis and corner 2 lies
// opposite corner 0, so that the box holds the whole tile.
bool orderedForHitTest(const F3 p[4])
{
    const F3 edge = minus(p[1], p[0]);
    const int axes = (std::fabs(edge.x) > Tolerance) + (std::fabs(edge.y) > Tolerance) + (std::fabs(edge.z) > Tolerance);
    if (axes != 1) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!between(p[i].x, p[0].x, p[1].x) || !between(p[i].y, p[0].y, p[2].y) || !between(p[i].z, p[0].z, p[2].z)) {
            return false;
        }
    }
    return true;
}

// The texel each corner shows, as the tile pass maps it: directions from the
// u, v of corners 0, 1, 2, one texel per unit of distance, corner 0 at
// (u0 W, -v0 H). False when the corners give no texture direction.
bool texelExtent(const TileRecord& tile, const TextureRecord& texture, float lo[2], float hi[2])
{
    const float w = float(texture.width);
    const float h = float(texture.height);
    const CornerRecord* c = tile.corners.data();
    const float baseU = float(c[0].u) * w;
    const float baseV = -(float(c[0].v) * h);
    const F3 d1 = minus(position(c[1]), position(c[0]));
    const F3 d2 = minus(position(c[2]), position(c[0]));
    const float du1 = float(c[1].u) * w - baseU, dv1 = -(float(c[1].v) * h) - baseV;
    const float du2 = float(c[2].u) * w - baseU, dv2 = -(float(c[2].v) * h) - baseV;
    F3 axisU{0, 0, 0}, axisV{0, 0, 0};
    const float d1c[3] = {d1.x, d1.y, d1.z}, d2c[3] = {d2.x, d2.y, d2.z};
    float* u[3] = {&axisU.x, &axisU.y, &axisU.z};
    float* v[3] = {&axisV.x, &axisV.y, &axisV.z};
    for (int k = 0; k < 3; ++k) {
        const F3 n = cross({d1c[k], du1, dv1}, {d2c[k], du2, dv2});
        if (n.x != 0.0f) {
            *u[k] = -(n.y * (1.0f / n.x));
            *v[k] = -(n.z * (1.0f / n.x));
        }
    }
    axisU = normalised(axisU);
    axisV = normalised(axisV);
    if (length(axisU) == 0.0f || length(axisV) == 0.0f) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const F3 q = minus(position(c[i]), position(c[0]));
        const float texel[2] = {std::trunc((dot(q, axisU) + 0.5f) + baseU), std::trunc((dot(q, axisV) + 0.5f) + baseV)};
        for (int a = 0; a < 2; ++a) {
            lo[a] = i == 0 ? texel[a] : std::fmin(lo[a], texel[a]);
            hi[a] = i == 0 ? texel[a] : std::fmax(hi[a], texel[a]);
        }
    }
    return true;
}

void checkCoverage(const WorldDescription& world, const TileRef& ref, std::vector<Finding>& findings)
{
    const TileRecord& tile = *ref.tile;
    if (tile.material < 0 || size_t(tile.material) >= world.materials.size()) {
        return;  // reported with the references
    }
    for (int32_t frame : world.materials[size_t(tile.material)].frames) {
        if (frame < 0 || size_t(frame) >= world.textures.size()) {
            continue;
        }
        const TextureRecord& texture = world.textures[size_t(frame)];
        if (texture.width <= 0 || texture.height <= 0) {
            continue;
        }
        float lo[2], hi[2];
        if (!texelExtent(tile, texture, lo, hi)) {
            findings.push_back(error(ref, "the u, v of corners 0, 1, 2 give no texture direction; one texel is stretched over the tile"));
            return;
        }
        // A corner may sit on the far edge (texel W or H); beyond it nothing is drawn.
        if (lo[0] < 0 || lo[1] < 0 || hi[0] > float(texture.width) || hi[1] > float(texture.height)) {
            findings.push_back(error(ref, "spans texels " + number(lo[0]) + ".." + number(hi[0]) + " x " +
                               number(lo[1]) + ".." + number(hi[1]) + " at one texel per unit, beyond its " +
                               std::to_string(texture.width) + " x " + std::to_string(texture.height) +
                               " texture (texture " + std::to_string(frame) + "); those texels are not drawn"));
            return;
        }
    }
}

}  // namespace

void checkTile(const WorldDescription& world, const TileRef& ref, std::vector<Finding>& findings)
{
    const TileRecord& tile = *ref.tile;
    if (!allFinite(tile)) {
        findings.push_back(error(ref, "a corner value is not finite"));
        return;
    }
    F3 p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = position(tile.corners[size_t(i)]);
    }
    // The plane comes from corners 0, 2, 1.
    const F3 normal = normalised(cross(minus(p[2], p[0]), minus(p[1], p[0])));
    if (length(normal) == 0.0f) {
        findings.push_back(error(ref, "corners 0, 1, 2 are collinear: the tile has no plane and is never drawn"));
        return;
    }
    const float off = std::fabs(dot(normal, minus(p[3], p[0])));
    if (off > Tolerance) {
        findings.push_back(error(ref, "corner 3 lies " + number(off) + " off the plane of corners 0, 2, 1"));
    }
    if (!orderedForHitTest(p)) {
        findings.push_back(error(ref,
                                 "corners are not in the order the hit test assumes (corner 0 to 1 along one axis, "
                           "corner 2 opposite corner 0): walls, portals and floors are hit wrongly"));
    }
    checkCoverage(world, ref, findings);
}

}  // namespace io

namespace io {

namespace {

// A kept tile with a plane, as the facing check sees it.
struct Face {
    const TileRef* ref;
    F3 p[4];
    F3 normal;  // unit; the tile is seen only from the side it points away from
    F3 low, high;  // its box, to pass over it quickly
};

F3 along(F3 from, F3 direction, float t) { return {from.x + direction.x * t, from.y + direction.y * t, from.z + direction.z * t}; }

// Positive on the side the normal points to: where the tile is culled.
float side(const Face& f, F3 q) { return dot(f.normal, minus(q, f.p[0])); }

bool faceOf(const TileRef& ref, Face& f)
{
    if (ref.tile->corners.size() != 4 || !allFinite(*ref.tile)) {
        return false;
    }
    f.ref = &ref;
    for (int i = 0; i < 4; ++i) {
        f.p[i] = position(ref.tile->corners[size_t(i)]);
    }
    f.normal = normalised(cross(minus(f.p[2], f.p[0]), minus(f.p[1], f.p[0])));
    f.low = f.high = f.p[0];
    for (const F3& q : f.p) {
        f.low = {std::fmin(f.low.x, q.x), std::fmin(f.low.y, q.y), std::fmin(f.low.z, q.z)};
        f.high = {std::fmax(f.high.x, q.x), std::fmax(f.high.y, q.y), std::fmax(f.high.z, q.z)};
    }
    return length(f.normal) != 0.0f;  // a tile without a plane is reported by checkTile
}

// Where a ray meets the face (t > 0, in units: direction is a unit vector).
bool meets(const Face& f, F3 from, F3 direction, float& t)
{
    const float approach = dot(f.normal, direction);
    if (std::fabs(approach) < 1e-6f) {
        return false;
    }
    t = -side(f, from) / approach;
    if (!(t > 0.0f)) {
        return false;
    }
    const F3 q = along(from, direction, t);
    if (q.x < f.low.x - Tolerance || q.x > f.high.x + Tolerance || q.y < f.low.y - Tolerance ||
        q.y > f.high.y + Tolerance || q.z < f.low.z - Tolerance || q.z > f.high.z + Tolerance) {
        return false;
    }
    // Inside when on the same side of all four edges (the corners run round the tile).
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const float s = dot(cross(minus(f.p[(i + 1) % 4], f.p[i]), minus(q, f.p[i])), f.normal);
        positive += s > 0.0f;
        negative += s < 0.0f;
    }
    return positive == 0 || negative == 0;
}

// How many of the zone's faces a ray crosses, by which parity a point lies
// inside the surface they close. Faces met at one distance (a door in its
// portal's plane, a wall cut around its opening) count once.
size_t crossings(const std::vector<Face>& faces, const Face& self, F3 from, F3 direction)
{
    std::vector<float> hits;
    for (const Face& f : faces) {
        float t;
        if (&f != &self && meets(f, from, direction, t)) {
            hits.push_back(t);
        }
    }
    std::sort(hits.begin(), hits.end());
    size_t count = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        count += i == 0 || hits[i] - hits[i - 1] > 5 * Tolerance;
    }
    return count;
}

// The share of rays from points just off the face, on the side `sign` of its
// normal, that start inside the zone. A ray that crosses nothing has left
// through an open side (a courtyard's sky) and does not vote. The directions
// avoid the axes, along which walls and their edges run.
float insideShare(const std::vector<Face>& faces, const Face& f, float sign)
{
    static const std::vector<F3> directions = [] {
        std::vector<F3> out;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    if (i != 0 || j != 0 || k != 0) {
                        out.push_back(normalised({i + 0.171f, j + 0.093f, k - 0.127f}));
                    }
                }
            }
        }
        return out;
    }();
    const F3 centre = {(f.p[0].x + f.p[1].x + f.p[2].x + f.p[3].x) / 4, (f.p[0].y + f.p[1].y + f.p[2].y + f.p[3].y) / 4,
                       (f.p[0].z + f.p[1].z + f.p[2].z + f.p[3].z) / 4};
    const F3 offset = {f.normal.x * sign * 0.25f, f.normal.y * sign * 0.25f, f.normal.z * sign * 0.25f};
    int votes = 0, inside = 0;
    for (int s = 0; s < 5; ++s) {
        // The centre and the midpoints between it and each corner.
        const F3 base = s == 0 ? centre : along(centre, minus(f.p[s - 1], centre), 0.5f);
        const F3 from = {base.x + offset.x, base.y + offset.y, base.z + offset.z};
        for (const F3& d : directions) {
            if (dot(d, f.normal) * sign < 0.3f) {
                continue;  // rays leave the face's side, never graze its plane
            }
            const size_t n = crossings(faces, f, from, d);
            votes += n > 0;
            inside += n % 2;
        }
    }
    // A few votes are too few to tell an inside from a gap between tiles.
    return votes < 4 ? 0.0f : float(inside) / float(votes);
}

const char* kindOf(const Face& f)
{
    switch (f.ref->tile->type) {
    case 1:
        return "floor";
    case 2:
        return std::fabs(f.normal.y) > 0.7f ? "ceiling" : "wall";
    case 3:
        return "portal";
    default:
        return "tile";
    }
}

// Above this many tiles a zone's rays would cost more than the check is worth;
// such a zone is judged only where all of it lies on one side of a tile.
constexpr size_t MaxVotedTiles = 4000;

// Whether any of the points lies in front of the face, and whether any behind it.
std::pair<bool, bool> sidesOf(const Face& f, const std::vector<F3>& points)
{
    bool front = false, behind = false;
    for (size_t q = 0; q < points.size() && !(front && behind); ++q) {
        const float s = side(f, points[q]);
        front = front || s > Tolerance;
        behind = behind || s < -Tolerance;
    }
    return {front, behind};
}

void reportAway(const Face& f, std::vector<Finding>& findings)
{
    findings.push_back({Severity::Error, f.ref->where,
                        std::string(kindOf(f)) + " faces away from its zone " + std::to_string(f.ref->zone->id) +
                            ": seen from inside the zone it is culled; reverse its corner order "
                            "(list its corners as 1, 0, 3, 2)"});
}

// Tiles that move (a door's leaves, which stand just outside the zone's
// walls behind the portal they close) are no part of the surface that
// bounds the zone: the surface is judged without them, and each of them by
// where the surface lies, all of which must not be on its culled side.
void checkZoneFacing(const std::vector<Face>& all, std::vector<Finding>& findings)
{
    std::vector<Face> faces, moving;
    for (const Face& f : all) {
        (f.ref->tile->animation == -1 ? faces : moving).push_back(f);
    }
    std::vector<F3> points;
    for (const Face& f : faces) {
        points.insert(points.end(), f.p, f.p + 4);
    }
    const auto order = [](F3 a, F3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
    const auto same = [](F3 a, F3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    std::sort(points.begin(), points.end(), order);
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
    // Tiles of one plane (a floor cut into many) see the points alike: sort them once a plane.
    std::map<std::array<long, 4>, std::pair<bool, bool>> byPlane;
    std::vector<std::pair<bool, bool>> sides;  // (some point in front, some behind) of each face
    bool convex = true;
    for (const Face& f : faces) {
        const std::array<long, 4> plane = {std::lround(f.normal.x * 1e4f), std::lround(f.normal.y * 1e4f),
                                           std::lround(f.normal.z * 1e4f), std::lround(dot(f.normal, f.p[0]) * 1e2f)};
        auto known = byPlane.find(plane);
        if (known == byPlane.end()) {
            known = byPlane.emplace(plane, sidesOf(f, points)).first;
        }
        sides.push_back(known->second);
        convex = convex && !(known->second.first && known->second.second);
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const auto [front, behind] = sides[i];
        bool away = front && !behind;  // all of the zone lies where the tile is culled
        if (!convex && front && behind && faces.size() <= MaxVotedTiles) {
            away = insideShare(faces, f, 1.0f) > 0.5f && insideShare(faces, f, -1.0f) < 0.5f;
        }
        if (away) {
            reportAway(f, findings);
        }
    }
    for (const Face& f : moving) {
        const auto [front, behind] = sidesOf(f, points);
        if (front && !behind) {
            reportAway(f, findings);
        }
    }
}

}  // namespace

void checkFacing(const WorldDescription& world, std::vector<Finding>& findings)
{
    const std::vector<TileRef> tiles = keptTiles(world);
    size_t first = 0;
    while (first < tiles.size()) {
        size_t end = first;
        std::vector<Face> faces;
        for (; end < tiles.size() && tiles[end].zone == tiles[first].zone; ++end) {
            Face f;
            if (faceOf(tiles[end], f)) {
                faces.push_back(f);
            }
        }
        checkZoneFacing(faces, findings);
        first = end;
    }
}

}  // namespace io
