#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "worldgen/RoomBuilder.h"

namespace io {

// A world described by its rooms instead of its tiles: what a painted floor
// plan and a list of rooms both become before RoomLayoutBuilder turns them
// into zones, tiles, lights and particle systems. Plans are seen from above:
// x runs east (right on the plan), z north (up the plan), y up.

// A footprint rectangle on the ground, x0 < x1, z0 < z1.
struct GroundRect {
    double x0, z0, x1, z1;
};

// A built-in emitter type (2..7): at `position`, or above the room's centre.
struct ParticleSpot {
    int32_t type = 3;
    bool atCentre = true;
    double height = 40;  // above the floor, at the centre
    Point position;
};

// How a room looks and is lit. Textures are built-in names ("brick") or PNG
// file names, resolved by MaterialCatalogue.
struct RoomStyle {
    double floorHeight = 0;
    double ceilingHeight = 160;  // the top of the walls of a room open to the sky
    std::string walls = "brick";
    std::string floor = "wood";
    std::string ceiling = "plaster";
    bool open = false;  // no ceiling: the sky shows above the walls
    bool door = false;  // a door passage (plans): its first opening gets a door
    double ambient = 0.35, directional = 0.1, point = 0.55;
    bool centreLight = true;    // a point light above the room's centre
    std::vector<Point> lights;  // further point lights, in world units
    std::vector<ParticleSpot> particles;
};

// A courtyard: grass and stone under the open sky, lit by it.
inline RoomStyle courtyardStyle()
{
    RoomStyle s;
    s.walls = "stone";
    s.floor = "grass";
    s.open = true;
    s.ambient = 0.7;
    s.directional = 0.3;
    s.point = 0;
    s.centreLight = false;
    return s;
}

struct LayoutRoom {
    std::string name;  // for messages: "rooms[2] (hall)", "the area at column 4, row 1"
    RoomStyle style;
    std::vector<GroundRect> footprint;  // not overlapping
    Point centre;                       // on the floor, inside the footprint
    std::optional<uint32_t> painted;    // 0xRRGGBB, for a room of a painted plan
};

// A hole in the shared wall of two rooms, with a portal pair in it; the rect
// is as seen from room a. A door closes it with two leaves that slide apart
// when walked into.
struct LayoutOpening {
    size_t a = 0, b = 0;
    FaceRect rect{Facing::MinusX, 0, 0, 0, 0, 0};
    bool door = false;
};

// A hole in a room's wall, as seen from inside the room: onto the sky, or,
// in a wall shared with another room, into that room through a portal pair.
struct LayoutWindow {
    size_t room = 0;
    FaceRect rect{Facing::MinusX, 0, 0, 0, 0, 0};
    std::optional<size_t> neighbour;  // the room behind the wall; none: the sky
};

struct LayoutCamera {
    size_t room = 0;
    double x = 0, z = 0;    // on the ground
    double dx = 0, dz = 1;  // the view, along the ground

    // The view as a unit vector {x, z}; {0, 1} for no view at all. Made of
    // IEEE operations alone, so that the world's bytes are the same on every
    // system: hypot's last bit differs between C libraries.
    std::array<double, 2> unitDirection() const;
};

struct RoomLayout {
    std::vector<LayoutRoom> rooms;  // room i becomes zone i + 1
    std::vector<LayoutOpening> openings;
    std::vector<LayoutWindow> windows;
    LayoutCamera camera;
};

}  // namespace io
