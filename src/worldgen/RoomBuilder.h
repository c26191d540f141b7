#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// The side from which a face is seen. A tile is drawn only when the eye is on
// the side opposite its plane normal; a face "facing +x" is seen by an eye at
// larger x than the face.
enum class Facing { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

// The side the other face of the same rect is seen from.
Facing opposite(Facing f);

struct Point {
    double x = 0, y = 0, z = 0;
};

// What a face is made of: its material, the size of the texture that material
// shows (tiles are cut so that the texture covers each of them at one texel per
// unit), and the tile fields it passes on.
struct Surface {
    int32_t material = 0;
    int32_t textureWidth = 128;
    int32_t textureHeight = 128;
    int32_t type = 2;
    int32_t scrollDirection = 0;
    int32_t animation = -1;
};

// An axis-aligned rectangle in the plane `plane` of the axis the facing names.
// Vertical faces: a runs along the horizontal axis in the plane (x for a face
// facing along z, z for one facing along x), b is the height y. Horizontal
// faces: a is x, b is z.
struct FaceRect {
    Facing facing;
    double plane;
    double a0, a1, b0, b1;
};

// A rectangle left open in a face, in the face's (a, b) coordinates.
struct Hole {
    double a0, a1, b0, b1;
};

struct Box {
    double x0, y0, z0, x1, y1, z1;
};

// A hole in one wall of a room; the wall is named by the side it is seen from
// inside the room (the wall at the room's largest z faces -z).
struct Opening {
    Facing wall;
    Hole hole;
};

// A zone that would pass the engine's count of tiles per zone
// (maxRecordCount, world/Limits.h): refused before its tiles are made.
class ZoneTooLarge : public std::runtime_error {
public:
    explicit ZoneTooLarge(int32_t zoneId);
    int32_t zoneId;
};

// The cuts of a length into pieces of at most `size` (>= 1) from 0: 0, size,
// 2 size, ..., length; a last piece thinner than a unit is shared with the one
// before it. Throws std::invalid_argument for a smaller size.
std::vector<double> cutsAlong(double length, double size);

// Builds zones out of faces: every face is cut into tiles no larger than its
// texture, each with its corners in the order the engine expects (corner 0 top
// left as seen, corner 1 along the first edge, corner 2 diagonally opposite),
// texture coordinates that put texel (0, 0) at corner 0, and the zone id of the
// zone it is added to. Floors and ceilings run their first edge along x: the
// camera's floor probe takes its box from corners 0, 1 (across) and 0, 2.
class RoomBuilder {
public:
    explicit RoomBuilder(WorldDescription& world) : world(world) {}

    // The zone with this id, appended on first use.
    ZoneRecord& zone(int32_t id);

    // The parallelogram origin, origin + along, origin + along + down,
    // origin + down, seen from the side along x down points to; texel columns
    // run along `along`, rows along `down`.
    void quad(int32_t zoneId, const Point& origin, const Point& along, const Point& down, const Surface& s);
    void face(int32_t zoneId, const FaceRect& rect, const Surface& s, const std::vector<Hole>& holes = {});
    // A portal in zone a into zone b, seen from a as `rect` says, and its twin
    // in zone b into zone a, seen from the other side. Material 0: invisible.
    // Each is one tile, whatever its size.
    void portalPair(int32_t zoneA, int32_t zoneB, const FaceRect& rect);
    void portal(int32_t zoneId, int32_t target, const FaceRect& rect);

    // The inside of a box: four walls (with openings), and a floor and a
    // ceiling when given.
    void room(int32_t zoneId, const Box& box, const Surface& walls, const Surface* floor, const Surface* ceiling,
              const std::vector<Opening>& openings = {});
    // The outside of a box: its four sides, its top and its bottom when given.
    void block(int32_t zoneId, const Box& box, const Surface& sides, const Surface* top, const Surface* bottom);
    // Steps climbing along +z from z0: `count` treads of depth `run`, each `rise`
    // above the one before, the first `rise` above y0, between x0 and x1; with
    // risers and both side faces.
    void stairs(int32_t zoneId, double x0, double x1, double y0, double z0, int count, double run, double rise,
                const Surface& treads, const Surface& sides);

private:
    void tile(int32_t zoneId, const Point (&corners)[4], const double (&texels)[4][2], const Surface& s);

    WorldDescription& world;
    // Where each zone was found, so that worlds of thousands of zones are
    // built without a search of the list per tile; checked at every use.
    std::unordered_map<int32_t, std::size_t> zoneIndex;
};

}  // namespace io
