#include "worldgen/RoomLayoutBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "worldfile/FontSheet.h"
#include "worldfile/PaintedColours.h"
#include "worldgen/MaterialCatalogue.h"
#include "world/Limits.h"

namespace io {

namespace {

constexpr int32_t FloorType = 1;
constexpr int32_t WallType = 2;
constexpr int32_t PortalType = 3;
// The camera's eye above the floor.
constexpr int32_t EyeHeight = 50;
// Door leaves stand this far behind the wall they close, on the far side
// from their room: they slide into the rock behind the wall instead of
// sharing its depth.
constexpr double LeafSetBack = 1;
// Door leaves slide sideways this far per frame.
constexpr int32_t LeafStep = 4;
// Out, wait 90 frames, back: a door.
constexpr int32_t DoorMode = 7;
constexpr const char* DoorTexture = "metal";
// Material 0 marks portals as openings, never drawn; its texture still bounds
// their size at one texel per unit, so larger openings are cut into pieces.
constexpr const char* OpeningTexture = "plaster";

// +1 when the face's viewer stands at smaller coordinates than the face.
double awayFromViewer(Facing f) { return f == Facing::MinusX || f == Facing::MinusZ ? 1.0 : -1.0; }
bool alongX(Facing f) { return f == Facing::PlusX || f == Facing::MinusX; }

// The same rect as seen from the other side.
FaceRect turned(FaceRect r)
{
    r.facing = opposite(r.facing);
    return r;
}

bool sameWall(const FaceRect& run, const FaceRect& hole)
{
    return run.facing == hole.facing && run.plane == hole.plane && hole.a0 < run.a1 && hole.a1 > run.a0;
}

// The rect cut into pieces of at most width x height, as faces are cut into tiles.
std::vector<FaceRect> pieces(const FaceRect& r, double width, double height)
{
    const std::vector<double> across = cutsAlong(r.a1 - r.a0, width), up = cutsAlong(r.b1 - r.b0, height);
    std::vector<FaceRect> out;
    for (size_t j = 0; j + 1 < up.size(); ++j) {
        for (size_t i = 0; i + 1 < across.size(); ++i) {
            out.push_back({r.facing, r.plane, r.a0 + across[i], r.a0 + across[i + 1], r.b0 + up[j], r.b0 + up[j + 1]});
        }
    }
    return out;
}

// [lo, hi) minus the intervals in `cut`.
std::vector<std::pair<double, double>> subtract(double lo, double hi, std::vector<std::pair<double, double>> cut)
{
    std::sort(cut.begin(), cut.end());
    std::vector<std::pair<double, double>> left;
    double at = lo;
    for (const auto& [c0, c1] : cut) {
        if (c0 > at) left.emplace_back(at, std::min(c0, hi));
        at = std::max(at, c1);
        if (at >= hi) break;
    }
    if (at < hi) left.emplace_back(at, hi);
    return left;
}

class Builder {
public:
    explicit Builder(const RoomLayout& layout) : layout(layout), catalogue(world), rooms(world) {}

    WorldDescription run()
    {
        skyZone = int32_t(layout.rooms.size()) + 1;
        opening = catalogue.surface(OpeningTexture, PortalType);
        collectHoles();
        for (size_t r = 0; r < layout.rooms.size(); ++r) buildRoom(r);
        for (const LayoutOpening& o : layout.openings) {
            if (o.door) addDoor(o);
        }
        for (const LayoutOpening& o : layout.openings) portalPairs(o.a, o.b, o.rect);
        for (const LayoutWindow& w : layout.windows) {
            if (w.neighbour) portalPairs(w.room, *w.neighbour, w.rect);
            else skyPortal(zoneOf(w.room), w.rect);
        }
        for (size_t r = 0; r < layout.rooms.size(); ++r) lightAndParticles(r);
        placeCamera();
        world.skyBox.skyZoneId = skyZone;
        if (opensToSky()) world.skyBox.materials = catalogue.sky();
        world.font = FontSheet::build();
        keepPaintedColours();
        return std::move(world);
    }

private:
    static int32_t zoneOf(size_t room) { return int32_t(room) + 1; }

    bool opensToSky() const
    {
        return std::any_of(layout.windows.begin(), layout.windows.end(),
                           [](const LayoutWindow& w) { return !w.neighbour; }) ||
               std::any_of(layout.rooms.begin(), layout.rooms.end(), [](const LayoutRoom& r) { return r.style.open; });
    }

    // The holes that openings and windows make in each room's walls, as seen from inside it.
    void collectHoles()
    {
        holes.assign(layout.rooms.size(), {});
        for (const LayoutOpening& o : layout.openings) {
            holes[o.a].push_back(o.rect);
            holes[o.b].push_back(turned(o.rect));
        }
        for (const LayoutWindow& w : layout.windows) {
            holes[w.room].push_back(w.rect);
            if (w.neighbour) holes[*w.neighbour].push_back(turned(w.rect));
        }
    }

    // The hole between two rooms, as seen from room a, as portal pairs no
    // larger than the opening texture.
    void portalPairs(size_t a, size_t b, const FaceRect& rect)
    {
        for (const FaceRect& piece : pieces(rect, opening.textureWidth, opening.textureHeight)) {
            rooms.portalPair(zoneOf(a), zoneOf(b), piece);
        }
    }

    void buildRoom(size_t r)
    {
        const LayoutRoom& room = layout.rooms[r];
        const RoomStyle& s = room.style;
        const int32_t zone = zoneOf(r);
        rooms.zone(zone);
        const Surface floor = catalogue.surface(s.floor, FloorType);
        for (const GroundRect& g : room.footprint) {
            rooms.face(zone, {Facing::PlusY, s.floorHeight, g.x0, g.x1, g.z0, g.z1}, floor);
        }
        if (!s.open) {
            const Surface ceiling = catalogue.surface(s.ceiling, WallType);
            for (const GroundRect& g : room.footprint) {
                rooms.face(zone, {Facing::MinusY, s.ceilingHeight, g.x0, g.x1, g.z0, g.z1}, ceiling);
            }
        }
        const Surface walls = catalogue.surface(s.walls, WallType);
        for (const FaceRect& run : RoomLayoutBuilder::wallRuns(room.footprint, s.floorHeight, s.ceilingHeight)) {
            std::vector<Hole> in;
            for (const FaceRect& h : holes[r]) {
                if (sameWall(run, h)) in.push_back({h.a0, h.a1, h.b0, h.b1});
            }
            rooms.face(zone, run, walls, in);
        }
        if (s.open) {
            for (const GroundRect& g : room.footprint) {
                skyPortal(zone, {Facing::MinusY, s.ceilingHeight, g.x0, g.x1, g.z0, g.z1});
            }
        }
    }

    // A plan's rooms keep the colours they were painted in, for their plan.
    void keepPaintedColours()
    {
        PaintedColours::Colours colours;
        for (size_t r = 0; r < layout.rooms.size(); ++r) {
            if (layout.rooms[r].painted) colours[zoneOf(r)] = *layout.rooms[r].painted;
        }
        if (!colours.empty()) world.trailingBytes = PaintedColours::encode(colours);
    }

    // One-way portals into the sky's zone: there is no zone to come back from.
    void skyPortal(int32_t zone, const FaceRect& rect)
    {
        const size_t first = rooms.zone(zone).tiles.size();
        rooms.face(zone, rect, opening);
        std::vector<TileRecord>& tiles = rooms.zone(zone).tiles;
        for (size_t t = first; t < tiles.size(); ++t) tiles[t].targetZoneId = skyZone;
    }

    // Two leaves closing the opening, each sliding away from the other into
    // the wall; both rooms see the same two animations, linked, so walking
    // into either side opens both leaves.
    void addDoor(const LayoutOpening& o)
    {
        const Surface door = catalogue.surface(DoorTexture, WallType);
        const FaceRect& r = o.rect;
        const double middle = (r.a0 + r.a1) / 2;
        const int32_t width = int32_t(std::ceil(middle - r.a0));
        const int32_t first = int32_t(world.animations.size());
        for (int side = 0; side < 2; ++side) {
            const int32_t step = side == 0 ? -LeafStep : LeafStep;
            AnimationRecord a;
            a.id = first + side + 1;
            a.linkedIndex = first + 1 - side;
            a.stepX = alongX(r.facing) ? 0 : step;
            a.stepY = 0;
            a.stepZ = alongX(r.facing) ? step : 0;
            a.range = width;
            a.mode = DoorMode;
            a.active = 0;
            world.animations.push_back(a);
            Surface leaf = door;
            leaf.animation = a.id;
            const double a0 = side == 0 ? r.a0 : middle, a1 = side == 0 ? middle : r.a1;
            const FaceRect fromA{r.facing, r.plane + awayFromViewer(r.facing) * LeafSetBack, a0, a1, r.b0, r.b1};
            const FaceRect fromB{opposite(r.facing), r.plane - awayFromViewer(r.facing) * LeafSetBack, a0, a1, r.b0, r.b1};
            rooms.face(zoneOf(o.a), fromA, leaf);
            rooms.face(zoneOf(o.b), fromB, leaf);
        }
    }

    void lightAndParticles(size_t r)
    {
        const LayoutRoom& room = layout.rooms[r];
        const RoomStyle& s = room.style;
        LightZoneRecord light{zoneOf(r), s.ambient, s.directional, s.point, {}};
        if (s.centreLight) {
            // High in the room, so it lights the floor and the walls alike.
            light.lights.push_back({room.centre.x, s.floorHeight + (s.ceilingHeight - s.floorHeight) * 0.75, room.centre.z});
        }
        for (const Point& p : s.lights) light.lights.push_back({p.x, p.y, p.z});
        world.lightZones.push_back(std::move(light));
        for (const ParticleSpot& p : s.particles) {
            const Point at = p.atCentre ? Point{room.centre.x, s.floorHeight + p.height, room.centre.z} : p.position;
            world.systems.push_back({zoneOf(r), p.type, {at.x, at.y, at.z}, catalogue.sprites(p.type)});
        }
    }

    void placeCamera()
    {
        const LayoutCamera& c = layout.camera;
        const std::array<double, 2> view = c.unitDirection();
        world.camera.zone = zoneOf(c.room);
        world.camera.eyeHeight = EyeHeight;
        world.camera.position = {c.x, layout.rooms[c.room].style.floorHeight + EyeHeight, c.z};
        world.camera.direction = {view[0], 0, view[1]};
    }

    const RoomLayout& layout;
    WorldDescription world;
    MaterialCatalogue catalogue;
    RoomBuilder rooms;
    Surface opening;  // material 0, as a portal
    std::vector<std::vector<FaceRect>> holes;  // per room
    int32_t skyZone = 0;
};

}  // namespace

std::vector<FaceRect> RoomLayoutBuilder::wallRuns(const std::vector<GroundRect>& footprint, double bottom, double top)
{
    // The rects by the coordinate of each side, so that a footprint of many
    // rects finds the neighbours of a side without looking at all of them.
    std::multimap<double, const GroundRect*> byX0, byX1, byZ0, byZ1;
    for (const GroundRect& g : footprint) {
        byX0.emplace(g.x0, &g);
        byX1.emplace(g.x1, &g);
        byZ0.emplace(g.z0, &g);
        byZ1.emplace(g.z1, &g);
    }
    // Each side of each rect, less where another rect of the room lies
    // against it, keyed by (facing, plane) so that pieces on one line join.
    std::map<std::pair<int, double>, std::vector<std::pair<double, double>>> pieces;
    for (const GroundRect& g : footprint) {
        struct Side {
            Facing facing;
            double plane, lo, hi;
            const std::multimap<double, const GroundRect*>& across;  // rects whose far side is this plane
            bool alongZ;
        };
        const Side sides[4] = {{Facing::PlusX, g.x0, g.z0, g.z1, byX1, true},
                               {Facing::MinusX, g.x1, g.z0, g.z1, byX0, true},
                               {Facing::PlusZ, g.z0, g.x0, g.x1, byZ1, false},
                               {Facing::MinusZ, g.z1, g.x0, g.x1, byZ0, false}};
        for (const Side& side : sides) {
            std::vector<std::pair<double, double>> covered;
            const auto [first, last] = side.across.equal_range(side.plane);
            for (auto n = first; n != last; ++n) {
                const GroundRect& o = *n->second;
                covered.push_back(side.alongZ ? std::pair{o.z0, o.z1} : std::pair{o.x0, o.x1});
            }
            auto& line = pieces[{int(side.facing), side.plane}];
            for (const auto& piece : subtract(side.lo, side.hi, covered)) line.push_back(piece);
        }
    }
    std::vector<FaceRect> runs;
    for (auto& [key, line] : pieces) {
        std::sort(line.begin(), line.end());
        for (size_t i = 0; i < line.size(); ++i) {
            double lo = line[i].first, hi = line[i].second;
            while (i + 1 < line.size() && line[i + 1].first <= hi) hi = std::max(hi, line[++i].second);
            runs.push_back({Facing(key.first), key.second, lo, hi, bottom, top});
        }
    }
    return runs;
}

WorldDescription RoomLayoutBuilder::build(const RoomLayout& layout)
{
    try {
        return Builder(layout).run();
    } catch (const ZoneTooLarge& e) {
        const size_t room = size_t(e.zoneId - 1);
        const std::string name = room < layout.rooms.size() ? layout.rooms[room].name : "zone " + std::to_string(e.zoneId);
        throw std::runtime_error(name + " needs more than the " + std::to_string(maxRecordCount) +
                                 " tiles a zone may have (its floor, ceiling and walls are cut into tiles no larger "
                                 "than their textures); make it smaller, or several rooms");
    }
}

std::vector<std::string> RoomLayoutBuilder::tallSteps(const RoomLayout& layout)
{
    std::vector<std::string> lines;
    for (const LayoutOpening& o : layout.openings) {
        const LayoutRoom& a = layout.rooms[o.a];
        const LayoutRoom& b = layout.rooms[o.b];
        const double step = std::fabs(a.style.floorHeight - b.style.floorHeight);
        if (step < EyeHeight) continue;
        std::ostringstream line;
        line << a.name << " (floor " << a.style.floorHeight << ") and " << b.name << " (floor "
             << b.style.floorHeight << ") are joined by a step of " << step << " units, not below the eye height "
             << EyeHeight << ": the camera cannot walk up it, and floats when it walks down";
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace io
