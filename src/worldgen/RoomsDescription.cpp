/*
 * Turns a JSON list of rooms into a RoomLayout, checking the geometry as it goes. Rooms are read
 * first, because openings, windows and the camera refer to them by name and take their limits from
 * the rooms' boxes and styles. A wall is found by comparing box edges exactly, and the stretch of
 * it then bounds the hole placed there; a window also learns which room, if there is one, lies
 * behind it. Refusals go through in.fail with the JSON path of the value, and the code after such
 * a call relies on its not returning.
 */
#include "worldgen/RoomsDescription.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "worldgen/LayoutJsonReader.h"

namespace io {

namespace {

constexpr double DefaultDoorWidth = 128;
constexpr double DefaultDoorHeight = 128;
constexpr double DefaultWindowWidth = 64;
// Measured up from the room's floor. Unlike a default width, the default sill and height do not
// shrink to fit: with the floor at 0 the window spans 48 to 112, so a room with its ceiling at 100
// is refused unless the file gives other heights.
constexpr double DefaultWindowSill = 48;
constexpr double DefaultWindowHeight = 64;
// Openings and windows smaller than this are refused; larger ones are cut.
constexpr double MinHole = 8;

std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// For messages only: %g drops trailing zeros, so 128.0 reads "128", and it keeps six significant
// digits, so a long value is shown rounded.
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Relies on readRoom, which gives a room exactly one rect before adding it to the layout; front()
// on an empty footprint would be undefined.
const GroundRect& boxOf(const LayoutRoom& room) { return room.footprint.front(); }

// The wall two boxes share, as seen from the first: false when they share none.
bool sharedWall(const GroundRect& a, const GroundRect& b, FaceRect& wall)
{
    // The stretches the boxes have in common along z and along x. A wall needs a stretch longer
    // than zero, so boxes that meet only at a corner share none.
    const double zlo = std::max(a.z0, b.z0), zhi = std::min(a.z1, b.z1);
    const double xlo = std::max(a.x0, b.x0), xhi = std::min(a.x1, b.x1);
    // Planes must be equal to the last bit, as the later matching of holes to walls also compares
    // them exactly. With a at x 0..256, z 0..256 and b at x 256..512, z 128..384, the wall faces
    // -x in plane 256 and runs from 128 to 256. The heights stay 0 for the caller to fill in.
    if (zhi > zlo && a.x1 == b.x0) wall = {Facing::MinusX, a.x1, zlo, zhi, 0, 0};
    else if (zhi > zlo && a.x0 == b.x1) wall = {Facing::PlusX, a.x0, zlo, zhi, 0, 0};
    else if (xhi > xlo && a.z1 == b.z0) wall = {Facing::MinusZ, a.z1, xlo, xhi, 0, 0};
    else if (xhi > xlo && a.z0 == b.z1) wall = {Facing::PlusZ, a.z0, xlo, xhi, 0, 0};
    else return false;
    return true;
}

class Reader {
public:
    explicit Reader(const std::string& path) : in(path, platform::RoomsInput) {}

    RoomLayout run()
    {
        const Json& root = in.root();
        in.expectObject(root, "", {}, {"rooms", "openings", "windows", "camera"});
        const Json& rooms = in.array(in.field(root, "", "rooms"), "rooms");
        // Refused here so that the camera's default, room 0, exists.
        if (rooms.empty()) in.fail("rooms", "no room: the list is empty");
        for (size_t i = 0; i < rooms.size(); ++i) readRoom(rooms[i], at("rooms", i));
        if (root.contains("openings")) {
            const Json& list = in.array(root["openings"], "openings");
            for (size_t i = 0; i < list.size(); ++i) readOpening(list[i], at("openings", i));
        }
        if (root.contains("windows")) {
            const Json& list = in.array(root["windows"], "windows");
            for (size_t i = 0; i < list.size(); ++i) readWindow(list[i], at("windows", i));
        }
        readCamera(root.contains("camera") ? root["camera"] : Json::object(), "camera");
        // The layout is a member, so without the move it would be copied; afterwards this Reader
        // is spent and run() must not be called again.
        return std::move(layout);
    }

private:
    void readRoom(const Json& value, const std::string& path)
    {
        in.expectStyleObject(value, path, {"name", "position", "size"});
        LayoutRoom room;
        room.name = in.text(in.field(value, path, "name"), path + ".name");
        // Names are the keys by which openings, windows and the camera find a room; with a
        // duplicate, roomNamed would return the earlier room and the later one could not be
        // reached.
        for (const LayoutRoom& other : layout.rooms) {
            if (other.name == room.name) in.fail(path + ".name", "\"" + room.name + "\" names an earlier room too");
        }
        const Json& position = in.array(in.field(value, path, "position"), path + ".position", 2);
        const Json& size = in.array(in.field(value, path, "size"), path + ".size", 2);
        const double x = in.measure(position[0], path + ".position[0]"), z = in.measure(position[1], path + ".position[1]");
        const double w = in.measure(size[0], path + ".size[0]"), d = in.measure(size[1], path + ".size[1]");
        // Also refuses negative sizes, which keeps x0 < x1 and z0 < z1 as GroundRect requires.
        if (w < 1 || d < 1) in.fail(path + ".size", "a room is at least 1 x 1 units, not " + number(w) + " x " + number(d));
        // A room open to the sky starts as a courtyard, lit by the sky.
        if (value.contains("open") && in.boolean(value["open"], path + ".open")) room.style = courtyardStyle();
        // Must come after the courtyard defaults: assigning those later would wipe out what is
        // read here.
        in.readStyle(value, path, room.style, true);
        const GroundRect box{x, z, x + w, z + d};
        for (size_t i = 0; i < layout.rooms.size(); ++i) {
            const GroundRect& o = boxOf(layout.rooms[i]);
            // Strict comparisons let rooms touch: boxes at x 0..256 and 256..512 do not overlap,
            // and touching is what gives them a shared wall. Heights play no part, so one room
            // cannot be put above another.
            if (box.x0 < o.x1 && o.x0 < box.x1 && box.z0 < o.z1 && o.z0 < box.z1) {
                in.fail(path, "overlaps " + at("rooms", i) + " (" + layout.rooms[i].name + ")");
            }
        }
        room.footprint = {box};
        // Needs the style already read, since the centre lies on the floor.
        room.centre = {x + w / 2, room.style.floorHeight, z + d / 2};
        layout.rooms.push_back(std::move(room));
    }

    size_t roomNamed(const Json& value, const std::string& path) const
    {
        const std::string& name = in.text(value, path);
        for (size_t i = 0; i < layout.rooms.size(); ++i) {
            if (layout.rooms[i].name == name) return i;
        }
        in.fail(path, "\"" + name + "\" is the name of no room");
    }

    // [a0, a1] of `width` centred on `centre` (default: the middle of lo..hi), within lo..hi.
    void place(const Json& value, const std::string& path, double lo, double hi, double defaultWidth, FaceRect& rect) const
    {
        // lo and hi are taken by value because callers pass rect's own a0 and a1, which are
        // overwritten below. Only the default width is cut down to the wall; a written width that
        // is too large is refused.
        const double width = value.contains("width") ? in.measure(value["width"], path + ".width")
                                                     : std::min(defaultWidth, hi - lo);
        // "at" is a world coordinate along the wall, not a distance from its end. On a wall from
        // 128 to 256 the default centre is 192, and a default door then fills it from 128 to 256.
        const double centre = value.contains("at") ? in.measure(value["at"], path + ".at") : (lo + hi) / 2;
        rect.a0 = centre - width / 2;
        rect.a1 = centre + width / 2;
        if (width < MinHole || rect.a0 < lo || rect.a1 > hi) {
            in.fail(path, number(width) + " wide at " + number(centre) + " does not fit the wall from " + number(lo) +
                              " to " + number(hi));
        }
    }

    void readOpening(const Json& value, const std::string& path)
    {
        in.expectObject(value, path, {}, {"between", "width", "height", "at", "door"});
        const Json& between = in.array(in.field(value, path, "between"), path + ".between", 2);
        LayoutOpening o;
        o.a = roomNamed(between[0], path + ".between[0]");
        o.b = roomNamed(between[1], path + ".between[1]");
        const LayoutRoom& a = layout.rooms[o.a];
        const LayoutRoom& b = layout.rooms[o.b];
        // Naming one room twice ends here too, as a box does not lie against itself.
        if (!sharedWall(boxOf(a), boxOf(b), o.rect)) {
            in.fail(path + ".between", "rooms \"" + a.name + "\" and \"" + b.name + "\" share no wall");
        }
        place(value, path, o.rect.a0, o.rect.a1, DefaultDoorWidth, o.rect);
        // The hole must fit both rooms, so it starts at the higher floor and ends no higher than
        // the lower ceiling. With floors 0 and 40 and ceilings 160 and 120 it may span 40 to 120,
        // and the default height drops from 128 to 80. Rooms whose heights overlap by less than
        // MinHole are refused below.
        o.rect.b0 = std::max(a.style.floorHeight, b.style.floorHeight);
        const double top = std::min(a.style.ceilingHeight, b.style.ceilingHeight);
        const double height = value.contains("height") ? in.measure(value["height"], path + ".height")
                                                       : std::min(DefaultDoorHeight, top - o.rect.b0);
        o.rect.b1 = o.rect.b0 + height;
        if (height < MinHole || o.rect.b1 > top) {
            in.fail(path + ".height", number(height) + " above the higher floor (" + number(o.rect.b0) +
                                          ") does not fit below the lower ceiling (" + number(top) + ")");
        }
        if (value.contains("door")) o.door = in.boolean(value["door"], path + ".door");
        layout.openings.push_back(o);
    }

    void readWindow(const Json& value, const std::string& path)
    {
        in.expectObject(value, path, {}, {"room", "wall", "at", "width", "bottom", "top"});
        LayoutWindow w;
        w.room = roomNamed(in.field(value, path, "room"), path + ".room");
        const LayoutRoom& room = layout.rooms[w.room];
        const GroundRect& g = boxOf(room);
        const std::string& wall = in.text(in.field(value, path, "wall"), path + ".wall");
        // North is the largest z, and its wall is seen from inside, hence facing -z. These facings
        // must agree with those of sharedWall, because roomBehind compares the two.
        if (wall == "north") w.rect = {Facing::MinusZ, g.z1, g.x0, g.x1, 0, 0};
        else if (wall == "south") w.rect = {Facing::PlusZ, g.z0, g.x0, g.x1, 0, 0};
        else if (wall == "east") w.rect = {Facing::MinusX, g.x1, g.z0, g.z1, 0, 0};
        else if (wall == "west") w.rect = {Facing::PlusX, g.x0, g.z0, g.z1, 0, 0};
        else in.fail(path + ".wall", "\"" + wall + "\" is not north, south, east or west");
        place(value, path, w.rect.a0, w.rect.a1, DefaultWindowWidth, w.rect);
        const double floor = room.style.floorHeight, ceiling = room.style.ceilingHeight;
        // "bottom" and "top" are world heights, not heights above the floor. A lone "bottom"
        // carries the default top with it: 100 gives 100 to 164.
        w.rect.b0 = value.contains("bottom") ? in.measure(value["bottom"], path + ".bottom") : floor + DefaultWindowSill;
        w.rect.b1 = value.contains("top") ? in.measure(value["top"], path + ".top") : w.rect.b0 + DefaultWindowHeight;
        if (w.rect.b0 < floor || w.rect.b1 > ceiling || w.rect.b1 - w.rect.b0 < MinHole) {
            in.fail(path, "from " + number(w.rect.b0) + " to " + number(w.rect.b1) + " does not fit between the floor (" +
                              number(floor) + ") and the ceiling (" + number(ceiling) + ")");
        }
        // Comes after the checks above because it needs the final width and heights of the hole.
        w.neighbour = roomBehind(w, path);
        layout.windows.push_back(w);
    }

    // The room on the far side of a window's wall, if any: a window there
    // looks into that room, as a window between two rooms does, instead of
    // onto a sky the neighbour's wall would hide. It lies wholly on the wall
    // the two rooms share and within the neighbour's height, or is refused.
    std::optional<size_t> roomBehind(const LayoutWindow& w, const std::string& path) const
    {
        for (size_t i = 0; i < layout.rooms.size(); ++i) {
            FaceRect shared{};
            if (i == w.room || !sharedWall(boxOf(layout.rooms[w.room]), boxOf(layout.rooms[i]), shared)) continue;
            // A window that merely touches the end of the shared stretch counts as off it. If the
            // stretch is 0 to 256, a window from 256 to 320 passes on to the next room, while one
            // from 224 to 288 is refused below.
            if (shared.facing != w.rect.facing || w.rect.a1 <= shared.a0 || w.rect.a0 >= shared.a1) continue;
            const LayoutRoom& other = layout.rooms[i];
            if (w.rect.a0 < shared.a0 || w.rect.a1 > shared.a1) {
                in.fail(path, "lies partly on the wall shared with room \"" + other.name + "\" (from " +
                                  number(shared.a0) + " to " + number(shared.a1) +
                                  "): put it wholly on that part, to look into the room, or off it, to look at the sky");
            }
            const double floor = other.style.floorHeight, top = other.style.ceilingHeight;
            if (w.rect.b0 < floor || w.rect.b1 > top) {
                in.fail(path, "from " + number(w.rect.b0) + " to " + number(w.rect.b1) + " looks into room \"" +
                                  other.name + "\", whose floor (" + number(floor) + ") and ceiling (" + number(top) +
                                  ") it does not fit between");
            }
            // The first match is enough: another room behind the same stretch of wall would
            // overlap this one, which readRoom refuses.
            return i;
        }
        return std::nullopt;
    }

    // Default: the centre of the first room, along its longer side.
    void readCamera(const Json& value, const std::string& path)
    {
        in.expectObject(value, path, {}, {"room", "position", "direction"});
        LayoutCamera& c = layout.camera;
        c.room = value.contains("room") ? roomNamed(value["room"], path + ".room") : 0;
        const GroundRect& g = boxOf(layout.rooms[c.room]);
        c.x = (g.x0 + g.x1) / 2;
        c.z = (g.z0 + g.z1) / 2;
        // A square room counts as deep, so its default view runs along +z.
        const bool deep = g.z1 - g.z0 >= g.x1 - g.x0;
        c.dx = deep ? 0 : 1;
        c.dz = deep ? 1 : 0;
        if (value.contains("position")) {
            const Json& p = in.array(value["position"], path + ".position", 2);
            c.x = in.number(p[0], path + ".position[0]");
            c.z = in.number(p[1], path + ".position[1]");
            // A position exactly on a wall is refused as well.
            if (c.x <= g.x0 || c.x >= g.x1 || c.z <= g.z0 || c.z >= g.z1) {
                in.fail(path + ".position", "lies outside room \"" + layout.rooms[c.room].name + "\"");
            }
        }
        if (value.contains("direction")) {
            const Json& d = in.array(value["direction"], path + ".direction", 2);
            c.dx = in.number(d[0], path + ".direction[0]");
            c.dz = in.number(d[1], path + ".direction[1]");
            // unitDirection would quietly turn a zero view into {0, 1}, so it is refused while the
            // path is still known.
            if (c.dx == 0 && c.dz == 0) in.fail(path + ".direction", "is [0, 0]: no direction");
        }
        // Done last because the step back follows the final view, whether default or written. A
        // written position is left alone.
        if (!value.contains("position")) standBackFromParticles(c, g);
    }

    // Particles placed by default stand at the room's centre, where the
    // camera would start inside the fire and see nothing of it: the camera
    // steps back from the room's first particle system along its view, half
    // way to the wall behind, and looks at it.
    void standBackFromParticles(LayoutCamera& c, const GroundRect& g) const
    {
        const LayoutRoom& room = layout.rooms[c.room];
        if (room.style.particles.empty()) return;
        const ParticleSpot& spot = room.style.particles.front();
        const double px = spot.atCentre ? room.centre.x : spot.position.x;
        const double pz = spot.atCentre ? room.centre.z : spot.position.z;
        // The view may have been written at any length; as a unit vector it makes the distances
        // below world units.
        const auto [ux, uz] = c.unitDirection();
        // How far back the wall behind the spot lies, along the view.
        double behind = 1e300;
        // The wall behind is the low edge when the view points up an axis and the high edge when
        // it points down, so a spot inside the room gives positive distances; the smallest belongs
        // to the wall met first. In a room 512 x 512 from 0, with the spot at (256, 256) and the
        // view along +z, behind is 256 and the camera moves to z = 128.
        if (ux > 0) behind = std::min(behind, (px - g.x0) / ux);
        if (ux < 0) behind = std::min(behind, (px - g.x1) / ux);
        if (uz > 0) behind = std::min(behind, (pz - g.z0) / uz);
        if (uz < 0) behind = std::min(behind, (pz - g.z1) / uz);
        // On this return the camera keeps the room's centre, set by readCamera.
        if (!(behind > 0) || behind > 1e299) return;  // the spot lies on or outside the room's edge
        c.x = px - ux * behind / 2;
        c.z = pz - uz * behind / 2;
    }

    LayoutJsonReader in;
    RoomLayout layout;
};

}  // namespace

RoomLayout RoomsDescription::read(const std::string& path) { return Reader(path).run(); }

}  // namespace io
