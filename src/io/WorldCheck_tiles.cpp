#include <cmath>
#include <cstdio>

#include "io/WorldCheck.h"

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

void checkCoverage(const WorldDescription& world, const TileRef& ref, std::vector<std::string>& findings)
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
            findings.push_back(ref.where + ": the u, v of corners 0, 1, 2 give no texture direction; one texel is stretched over the tile");
            return;
        }
        // A corner may sit on the far edge (texel W or H); beyond it nothing is drawn.
        if (lo[0] < 0 || lo[1] < 0 || hi[0] > float(texture.width) || hi[1] > float(texture.height)) {
            findings.push_back(ref.where + ": spans texels " + number(lo[0]) + ".." + number(hi[0]) + " x " +
                               number(lo[1]) + ".." + number(hi[1]) + " at one texel per unit, beyond its " +
                               std::to_string(texture.width) + " x " + std::to_string(texture.height) +
                               " texture (texture " + std::to_string(frame) + "); those texels are not drawn");
            return;
        }
    }
}

}  // namespace

void checkTile(const WorldDescription& world, const TileRef& ref, std::vector<std::string>& findings)
{
    const TileRecord& tile = *ref.tile;
    if (!allFinite(tile)) {
        findings.push_back(ref.where + ": a corner value is not finite");
        return;
    }
    F3 p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = position(tile.corners[size_t(i)]);
    }
    // The plane comes from corners 0, 2, 1.
    const F3 normal = normalised(cross(minus(p[2], p[0]), minus(p[1], p[0])));
    if (length(normal) == 0.0f) {
        findings.push_back(ref.where + ": corners 0, 1, 2 are collinear: the tile has no plane and is never drawn");
        return;
    }
    const float off = std::fabs(dot(normal, minus(p[3], p[0])));
    if (off > Tolerance) {
        findings.push_back(ref.where + ": corner 3 lies " + number(off) + " off the plane of corners 0, 2, 1");
    }
    if (!orderedForHitTest(p)) {
        findings.push_back(ref.where +
                           ": corners are not in the order the hit test assumes (corner 0 to 1 along one axis, "
                           "corner 2 opposite corner 0): walls, portals and floors are hit wrongly");
    }
    checkCoverage(world, ref, findings);
}

}  // namespace io
