#include "worldgen/RoomBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "world/Limits.h"

namespace io {

namespace {

Point add(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point scale(const Point& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Point& a) { return std::sqrt(dot(a, a)); }

// The point (a, b) of a face's plane in world space.
Point pointOf(const FaceRect& r, double a, double b) {
    switch (r.facing) {
        case Facing::PlusX:
        case Facing::MinusX: return {r.plane, b, a};
        case Facing::PlusY:
        case Facing::MinusY: return {a, r.plane, b};
        case Facing::PlusZ:
        case Facing::MinusZ: break;
    }
    return {a, b, r.plane};
}

// A face as origin (top left as seen), first edge and second edge. Walls run
// left to right and top to bottom as the viewer sees them, so the texture
// stands upright; the first edge's cross the second points at the viewer.
struct Frame {
    Point origin, along, down;
};

Frame frameOf(const FaceRect& r) {
    double wa = r.a1 - r.a0, wb = r.b1 - r.b0;
    switch (r.facing) {
        case Facing::MinusZ: return {pointOf(r, r.a0, r.b1), {wa, 0, 0}, {0, -wb, 0}};
        case Facing::PlusZ: return {pointOf(r, r.a1, r.b1), {-wa, 0, 0}, {0, -wb, 0}};
        case Facing::PlusX: return {pointOf(r, r.a0, r.b1), {0, 0, wa}, {0, -wb, 0}};
        case Facing::MinusX: return {pointOf(r, r.a1, r.b1), {0, 0, -wa}, {0, -wb, 0}};
        case Facing::MinusY: return {pointOf(r, r.a0, r.b0), {wa, 0, 0}, {0, 0, wb}};
        case Facing::PlusY: break;
    }
    return {pointOf(r, r.a0, r.b1), {wa, 0, 0}, {0, 0, -wb}};
}

struct Span {
    double s0, s1, t0, t1;
};

// Hole edges are found from world coordinates and can miss the face's own
// edges, or each other, by a rounding error; a part thinner than this is
// such an error, not a strip of wall, and would be a tile without a plane.
constexpr double Sliver = 1e-6;

// The face's extent in its own (s, t) units minus the holes, as rectangles:
// columns between the holes' side edges, each cut where a hole crosses it.
std::vector<Span> solidParts(double width, double height, const std::vector<Span>& holes) {
    std::vector<double> cuts{0.0, width};
    for (const Span& h : holes) {
        cuts.push_back(std::clamp(h.s0, 0.0, width));
        cuts.push_back(std::clamp(h.s1, 0.0, width));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Span> parts;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        double s0 = cuts[i], s1 = cuts[i + 1];
        if (s1 - s0 < Sliver) continue;
        std::vector<std::pair<double, double>> open;
        for (const Span& h : holes)
            if (h.s0 <= s0 && h.s1 >= s1) open.emplace_back(std::max(0.0, h.t0), std::min(height, h.t1));
        std::sort(open.begin(), open.end());
        double t = 0.0;
        for (const auto& [o0, o1] : open) {
            if (o0 - t >= Sliver) parts.push_back({s0, s1, t, o0});
            t = std::max(t, o1);
        }
        if (height - t >= Sliver) parts.push_back({s0, s1, t, height});
    }
    return parts;
}

// The thinnest piece a face is cut into; see cutsAlong.
constexpr double MinPiece = 1;

// Stair treads rise by this much toward their far edge: a tread that is not
// level gives the camera's floor probe a box of some height to hit.
constexpr double TreadTilt = 1.0;

}  // namespace

ZoneTooLarge::ZoneTooLarge(int32_t zoneId)
    : std::runtime_error("zone " + std::to_string(zoneId) + " would have more than the " +
                         std::to_string(maxRecordCount) + " tiles a zone may have"),
      zoneId(zoneId)
{
}

Facing opposite(Facing f) {
    switch (f) {
        case Facing::PlusX: return Facing::MinusX;
        case Facing::MinusX: return Facing::PlusX;
        case Facing::PlusY: return Facing::MinusY;
        case Facing::MinusY: return Facing::PlusY;
        case Facing::PlusZ: return Facing::MinusZ;
        case Facing::MinusZ: break;
    }
    return Facing::PlusZ;
}

ZoneRecord& RoomBuilder::zone(int32_t id) {
    const auto known = zoneIndex.find(id);
    if (known != zoneIndex.end() && known->second < world.zones.size() && world.zones[known->second].id == id)
        return world.zones[known->second];
    for (size_t i = 0; i < world.zones.size(); ++i)
        if (world.zones[i].id == id) {
            zoneIndex[id] = i;
            return world.zones[i];
        }
    zoneIndex[id] = world.zones.size();
    world.zones.push_back(ZoneRecord{id, {}});
    return world.zones.back();
}

void RoomBuilder::tile(int32_t zoneId, const Point (&corners)[4], const double (&texels)[4][2], const Surface& s) {
    TileRecord t;
    t.type = s.type;
    t.material = s.material;
    t.zoneId = zoneId;
    t.scrollDirection = s.scrollDirection;
    t.animation = s.animation;
    for (int i = 0; i < 4; ++i)
        t.corners.push_back({corners[i].x, corners[i].y, corners[i].z, texels[i][0] / s.textureWidth,
                             -texels[i][1] / s.textureHeight});
    zone(zoneId).tiles.push_back(std::move(t));
}

std::vector<double> cutsAlong(double length, double size)
{
    if (!(size >= 1)) {
        throw std::invalid_argument("a tile's texture is at least 1 texel each way, not " + std::to_string(size));
    }
    const double whole = std::floor(length / size);
    const size_t count = size_t(whole) + (length - whole * size > 0 ? 1 : 0);
    std::vector<double> cuts;
    cuts.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) cuts.push_back(double(i) * size);
    cuts.push_back(length);
    // A last piece thinner than MinPiece shares the one before it: a sliver
    // would be a tile whose corners meet once narrowed to single precision.
    const size_t n = cuts.size();
    if (n >= 3 && cuts[n - 1] - cuts[n - 2] < MinPiece) cuts[n - 2] = (cuts[n - 3] + cuts[n - 1]) / 2;
    return cuts;
}

void RoomBuilder::quad(int32_t zoneId, const Point& origin, const Point& along, const Point& down, const Surface& s) {
    double la = length(along), ld = length(down);
    if (la <= 0.0 || ld <= 0.0) return;  // nothing to cover
    Point ua = scale(along, 1.0 / la), ud = scale(down, 1.0 / ld);
    const std::vector<double> across = cutsAlong(la, s.textureWidth), rows = cutsAlong(ld, s.textureHeight);
    ZoneRecord& z = zone(zoneId);
    const size_t adding = (across.size() - 1) * (rows.size() - 1);
    if (z.tiles.size() + adding > size_t(maxRecordCount)) throw ZoneTooLarge(zoneId);
    // One tile per texture-sized piece, each starting at texel (0, 0): the
    // light map of a tile is laid from its corner 0, so the texture must be too.
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        const double t0 = rows[j], t1 = rows[j + 1];
        for (size_t i = 0; i + 1 < across.size(); ++i) {
            const double s0 = across[i], s1 = across[i + 1];
            Point c0 = add(origin, add(scale(ua, s0), scale(ud, t0)));
            Point c1 = add(c0, scale(ua, s1 - s0));
            Point c3 = add(c0, scale(ud, t1 - t0));
            Point c2 = add(c1, scale(ud, t1 - t0));
            Point corners[4] = {c0, c1, c2, c3};
            double texels[4][2] = {{0, 0}, {s1 - s0, 0}, {s1 - s0, t1 - t0}, {0, t1 - t0}};
            tile(zoneId, corners, texels, s);
        }
    }
}

void RoomBuilder::face(int32_t zoneId, const FaceRect& rect, const Surface& s, const std::vector<Hole>& holes) {
    Frame f = frameOf(rect);
    double la = length(f.along), ld = length(f.down);
    if (la <= 0.0 || ld <= 0.0) return;
    Point ua = scale(f.along, 1.0 / la), ud = scale(f.down, 1.0 / ld);
    std::vector<Span> spans;
    for (const Hole& h : holes) {
        Point p = sub(pointOf(rect, h.a0, h.b0), f.origin), q = sub(pointOf(rect, h.a1, h.b1), f.origin);
        double s0 = dot(p, ua), s1 = dot(q, ua), t0 = dot(p, ud), t1 = dot(q, ud);
        spans.push_back({std::min(s0, s1), std::max(s0, s1), std::min(t0, t1), std::max(t0, t1)});
    }
    for (const Span& part : solidParts(la, ld, spans))
        quad(zoneId, add(f.origin, add(scale(ua, part.s0), scale(ud, part.t0))), scale(ua, part.s1 - part.s0),
             scale(ud, part.t1 - part.t0), s);
}

void RoomBuilder::portalPair(int32_t zoneA, int32_t zoneB, const FaceRect& rect) {
    portal(zoneA, zoneB, rect);
    FaceRect back = rect;
    back.facing = opposite(rect.facing);
    portal(zoneB, zoneA, back);
}

void RoomBuilder::portal(int32_t zoneId, int32_t target, const FaceRect& rect) {
    const Frame f = frameOf(rect);
    if (length(f.along) <= 0.0 || length(f.down) <= 0.0) return;
    if (zone(zoneId).tiles.size() >= size_t(maxRecordCount)) throw ZoneTooLarge(zoneId);
    // Never cut, whatever its size: a portal is one outline, with u and v spanning 0..1.
    Surface portal;
    portal.type = 3;
    portal.material = 0;
    portal.textureWidth = 1;
    portal.textureHeight = 1;
    const Point c1 = add(f.origin, f.along);
    const Point corners[4] = {f.origin, c1, add(c1, f.down), add(f.origin, f.down)};
    const double texels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    tile(zoneId, corners, texels, portal);
    zone(zoneId).tiles.back().targetZoneId = target;
}

void RoomBuilder::room(int32_t zoneId, const Box& b, const Surface& walls, const Surface* floor,
                       const Surface* ceiling, const std::vector<Opening>& openings) {
    auto holesIn = [&](Facing wall) {
        std::vector<Hole> holes;
        for (const Opening& o : openings)
            if (o.wall == wall) holes.push_back(o.hole);
        return holes;
    };
    face(zoneId, {Facing::MinusZ, b.z1, b.x0, b.x1, b.y0, b.y1}, walls, holesIn(Facing::MinusZ));
    face(zoneId, {Facing::PlusZ, b.z0, b.x0, b.x1, b.y0, b.y1}, walls, holesIn(Facing::PlusZ));
    face(zoneId, {Facing::PlusX, b.x0, b.z0, b.z1, b.y0, b.y1}, walls, holesIn(Facing::PlusX));
    face(zoneId, {Facing::MinusX, b.x1, b.z0, b.z1, b.y0, b.y1}, walls, holesIn(Facing::MinusX));
    if (floor) face(zoneId, {Facing::PlusY, b.y0, b.x0, b.x1, b.z0, b.z1}, *floor, holesIn(Facing::PlusY));
    if (ceiling) face(zoneId, {Facing::MinusY, b.y1, b.x0, b.x1, b.z0, b.z1}, *ceiling, holesIn(Facing::MinusY));
}

void RoomBuilder::block(int32_t zoneId, const Box& b, const Surface& sides, const Surface* top,
                        const Surface* bottom) {
    // Floor tiles first: the camera's floor probe takes the first floor it hits.
    if (top) face(zoneId, {Facing::PlusY, b.y1, b.x0, b.x1, b.z0, b.z1}, *top);
    if (bottom) face(zoneId, {Facing::MinusY, b.y0, b.x0, b.x1, b.z0, b.z1}, *bottom);
    face(zoneId, {Facing::MinusZ, b.z0, b.x0, b.x1, b.y0, b.y1}, sides);
    face(zoneId, {Facing::PlusZ, b.z1, b.x0, b.x1, b.y0, b.y1}, sides);
    face(zoneId, {Facing::MinusX, b.x0, b.z0, b.z1, b.y0, b.y1}, sides);
    face(zoneId, {Facing::PlusX, b.x1, b.z0, b.z1, b.y0, b.y1}, sides);
}

void RoomBuilder::stairs(int32_t zoneId, double x0, double x1, double y0, double z0, int count, double run,
                         double rise, const Surface& treads, const Surface& sides) {
    for (int k = 0; k < count; ++k) {
        double za = z0 + k * run, h = y0 + (k + 1) * rise;
        // The tread, its far edge a little higher: corner 0 on the far edge,
        // the first edge across the climb.
        quad(zoneId, {x0, h + TreadTilt, za + run}, {x1 - x0, 0, 0}, {0, -TreadTilt, -run}, treads);
    }
    for (int k = 0; k < count; ++k) {
        double za = z0 + k * run, h = y0 + (k + 1) * rise;
        face(zoneId, {Facing::MinusZ, za, x0, x1, h - rise, h}, sides);  // the riser
        face(zoneId, {Facing::MinusX, x0, za, za + run, y0, h + TreadTilt}, sides);
        face(zoneId, {Facing::PlusX, x1, za, za + run, y0, h + TreadTilt}, sides);
    }
}

}  // namespace io
