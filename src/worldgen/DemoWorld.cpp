#include "worldgen/DemoWorld.h"

#include "worldfile/FontSheet.h"
#include "worldgen/RoomBuilder.h"
#include "worldgen/TextureGenerator.h"

namespace io {

namespace {

enum ZoneId : int32_t {
    Hall = 1,
    Corridor = 2,
    Courtyard = 3,
    Workshop = 4,
    Gallery = 5,
    ReadingRoom = 6,
    FountainRoom = 7,
    Armoury = 8,
    Store = 9,
    Chapel = 10,
    Vault = 11
};

enum AnimationId : int32_t { DoorLeft = 1, DoorRight = 2, Lift = 3, Crate = 4 };

enum ParticleType : int32_t { Ember = 2, Fire = 3, Fountain = 4, Smoke = 5, Fireflies = 6, Orb = 7 };

// The world's materials as surfaces, each with the size of its texture.
struct Surfaces {
    Surface brick, wood, panelling, plaster, stoneSmall, stone, tiles, door, water, grass, lava, grate, lamp, conveyor, crate;
    std::array<int32_t, 6> sky{};
};

class Catalogue {
public:
    explicit Catalogue(WorldDescription& world) : world(world) {}

    // A material showing one texture, or several in turn.
    Surface material(std::vector<TextureRecord> frames, int32_t type = 2) {
        Surface s;
        s.textureWidth = frames.front().width;
        s.textureHeight = frames.front().height;
        s.type = type;
        MaterialRecord m;
        for (TextureRecord& t : frames) {
            m.frames.push_back(int32_t(world.textures.size()));
            world.textures.push_back(std::move(t));
        }
        s.material = int32_t(world.materials.size());
        m.id = s.material + 1;
        world.materials.push_back(std::move(m));
        return s;
    }

private:
    WorldDescription& world;
};

Surface as(Surface s, int32_t type) {
    s.type = type;
    return s;
}

Surface animated(Surface s, int32_t animation) {
    s.animation = animation;
    return s;
}

Surfaces makeSurfaces(WorldDescription& world) {
    Catalogue c(world);
    Surfaces s;
    // Material 0 first: portals name it to be invisible.
    s.brick = c.material({TextureGenerator::brick(128)});
    s.wood = c.material({TextureGenerator::woodFloor(128)}, 1);
    s.panelling = c.material({TextureGenerator::panelling(512, 128)});
    s.plaster = c.material({TextureGenerator::plaster(128)});
    s.stoneSmall = c.material({TextureGenerator::stone(64, 1)});
    s.stone = c.material({TextureGenerator::stone(128, 2)});
    s.tiles = c.material({TextureGenerator::floorTiles(128)}, 1);
    s.door = c.material({TextureGenerator::metalDoor(64, 128)});
    s.water = c.material({TextureGenerator::water(128)}, 1);
    s.grass = c.material({TextureGenerator::grass(256)}, 1);
    std::vector<TextureRecord> lava;
    for (int f = 0; f < 4; ++f) lava.push_back(TextureGenerator::lava(64, f, 4));
    s.lava = c.material(std::move(lava), 1);
    s.grate = c.material({TextureGenerator::grate(64)}, 1);
    s.lamp = c.material({TextureGenerator::lamp(32)});
    s.conveyor = c.material({TextureGenerator::conveyor(64)}, 1);
    s.crate = c.material({TextureGenerator::crate(64)});
    for (int slot = 0; slot < 6; ++slot) s.sky[size_t(slot)] = c.material({TextureGenerator::skyFace(slot, 512)}).material;
    return s;
}

// The doorways and the window that two zones share, in the (a, b)
// coordinates of the walls they pierce: the gallery's doors at both ends, the
// doors of its side rooms, near the hall and far from it (each across the
// gallery from the other), the reading room's window onto the courtyard and
// the vault's low door.
constexpr Hole GalleryDoor{224, 352, 0, 112};
constexpr Hole NearSideDoor{-640, -512, 0, 112};
constexpr Hole FarSideDoor{-1024, -896, 0, 112};
constexpr Hole ReadingWindow{576, 704, 24, 136};
constexpr Hole VaultDoor{256, 320, 0, 96};

// The rectangle a hole covers, as a face of its own in the wall's plane.
FaceRect rect(Facing facing, double plane, const Hole& h) { return {facing, plane, h.a0, h.a1, h.b0, h.b1}; }

// A 32 x 32 lamp fitting one unit in front of a wall or below a ceiling, so
// that it does not share the depth of the surface behind it.
void lampOnWall(RoomBuilder& b, int32_t zone, Facing facing, double plane, double a, double y, const Surface& lamp) {
    b.face(zone, {facing, plane, a - 16, a + 16, y - 16, y + 16}, lamp);
}

void buildHall(RoomBuilder& b, const Surfaces& s) {
    b.room(Hall, {-128, 0, 0, 128, 192, 512}, s.brick, &s.wood, &s.plaster,
           {{Facing::MinusZ, {-64, 64, 0, 128}}, {Facing::MinusX, {384, 448, 0, 128}}, {Facing::PlusX, GalleryDoor}});
    // The door passage through the 32 units of wall into the courtyard.
    b.face(Hall, {Facing::PlusY, 0, -64, 64, 512, 544}, s.wood);
    b.face(Hall, {Facing::MinusY, 128, -64, 64, 512, 544}, s.plaster);
    b.face(Hall, {Facing::PlusX, -64, 512, 544, 0, 128}, s.brick);
    b.face(Hall, {Facing::MinusX, 64, 512, 544, 0, 128}, s.brick);
    // The double door halfway through the passage. Each leaf slides sideways
    // into the wall; its hall face belongs to the hall and its courtyard face
    // to the courtyard, so walking into it from either side opens both.
    b.face(Hall, {Facing::MinusZ, 528, -64, 0, 0, 128}, animated(s.door, DoorLeft));
    b.face(Hall, {Facing::MinusZ, 528, 0, 64, 0, 128}, animated(s.door, DoorRight));
    b.face(Courtyard, {Facing::PlusZ, 528, -64, 0, 0, 128}, animated(s.door, DoorLeft));
    b.face(Courtyard, {Facing::PlusZ, 528, 0, 64, 0, 128}, animated(s.door, DoorRight));
    b.portalPair(Hall, Courtyard, {Facing::MinusZ, 544, -64, 64, 0, 128});
    b.portalPair(Hall, Corridor, {Facing::MinusX, 128, 384, 448, 0, 128});
    b.portalPair(Hall, Gallery, rect(Facing::PlusX, -128, GalleryDoor));
    // Two braziers flanking the door, a lamp above the start.
    for (double x : {-96.0, 96.0}) b.block(Hall, {x - 16, 0, 424, x + 16, 40, 456}, s.stoneSmall, &s.stoneSmall, nullptr);
    b.face(Hall, {Facing::MinusY, 191, -16, 16, 184, 216}, s.lamp);
}

void buildCorridor(RoomBuilder& b, const Surfaces& s) {
    // The corridor's floor is the wall stone laid as a floor, so the camera
    // follows it and the plan shows it.
    Surface floor = s.stoneSmall;
    floor.type = 1;
    b.room(Corridor, {128, 0, 384, 512, 128, 448}, s.stoneSmall, &floor, &s.stoneSmall,
           {{Facing::PlusX, {384, 448, 0, 128}}, {Facing::MinusX, {384, 448, 0, 128}}});
    b.face(Corridor, {Facing::MinusY, 127, 304, 336, 400, 432}, s.lamp);
    b.portalPair(Corridor, Workshop, {Facing::MinusX, 512, 384, 448, 0, 128});
}

// A pool of scrolling water 128 units square at (x0, z0), sunk 6 units into
// a stone rim 12 high. Returns the rim's outline, for the hole the floor
// around it leaves.
Hole pool(RoomBuilder& b, const Surfaces& s, int32_t zone, double x0, double z0) {
    // The water first: its floor lies above the surrounding floor's hole.
    Surface water = s.water;
    water.scrollDirection = 3;
    b.face(zone, {Facing::PlusY, 6, x0, x0 + 128, z0, z0 + 128}, water);
    Hole rim{x0 - 8, x0 + 136, z0 - 8, z0 + 136};
    b.face(zone, rect(Facing::PlusY, 12, rim), as(s.stoneSmall, 1), {{x0, x0 + 128, z0, z0 + 128}});
    b.block(zone, {rim.a0, 0, rim.b0, rim.a1, 12, rim.b1}, s.stoneSmall, nullptr, nullptr);
    b.room(zone, {x0, 6, z0, x0 + 128, 12, z0 + 128}, s.stoneSmall, nullptr, nullptr);
    return rim;
}

void buildCourtyard(RoomBuilder& b, const Surfaces& s) {
    Hole rim = pool(b, s, Courtyard, 16, 736);
    b.face(Courtyard, {Facing::PlusY, 0, -448, 448, 544, 1312}, s.grass, {rim});
    // Open to the sky: walls low enough to show it above them, no ceiling.
    b.room(Courtyard, {-448, 0, 544, 448, 160, 1312}, s.stone, nullptr, nullptr,
           {{Facing::PlusZ, {-64, 64, 0, 128}}, {Facing::PlusX, ReadingWindow}});
    for (double x : {-96.0, 96.0}) lampOnWall(b, Courtyard, Facing::PlusZ, 545, x, 112, s.lamp);
}

void buildWorkshop(RoomBuilder& b, const Surfaces& s) {
    // Raised and moving floors first: the camera's floor probe takes the
    // first floor it meets.
    Surface liftSides = animated(s.door, Lift), liftTop = animated(as(s.door, 1), Lift);
    b.block(Workshop, {912, 4, 464, 1008, 20, 560}, liftSides, &liftTop, &liftSides);
    Surface crateSides = animated(s.crate, Crate), crateTop = animated(as(s.crate, 1), Crate);
    b.block(Workshop, {520, 0, 204, 568, 48, 252}, crateSides, &crateTop, nullptr);
    // The balcony along the north wall and the stairs up to it.
    b.face(Workshop, {Facing::PlusY, 96, 512, 1024, 576, 704}, as(s.stone, 1));
    b.face(Workshop, {Facing::MinusZ, 576, 512, 1024, 0, 96}, s.stone);
    b.stairs(Workshop, 768, 896, 0, 416, 5, 32, 16, as(s.stone, 1), s.stone);
    // A pit of lava on the way in from the corridor, under a grate (below).
    b.room(Workshop, {576, -64, 320, 704, 0, 448}, s.stoneSmall, &s.lava, nullptr);
    Surface belt = s.conveyor;
    belt.scrollDirection = 2;
    b.face(Workshop, {Facing::PlusY, 0, 512, 1024, 192, 256}, belt);
    b.face(Workshop, {Facing::PlusY, 0, 512, 1024, 256, 576}, s.tiles, {{768, 896, 416, 576}, {576, 704, 320, 448}});
    b.room(Workshop, {512, 0, 192, 1024, 256, 704}, s.stone, nullptr, &s.plaster,
           {{Facing::PlusX, {384, 448, 0, 128}}});
    lampOnWall(b, Workshop, Facing::PlusZ, 193, 640, 150, s.lamp);
    lampOnWall(b, Workshop, Facing::MinusZ, 703, 768, 200, s.lamp);
    // The grate last of all: its see-through texels still take depth, so
    // whatever lies behind it must be drawn before it.
    b.face(Workshop, {Facing::PlusY, 0, 576, 704, 320, 448}, s.grate);
}

// The gallery: a long, low hall running west from the hall, two rooms on
// each side and the chapel at its far end, all through doorways lower than
// its ceiling. Looking down it, the chapel and the vault beyond show through
// the doorways in line at its end and the side rooms at an angle, while the
// courtyard, the corridor and the workshop behind are never entered.
void buildGallery(RoomBuilder& b, const Surfaces& s) {
    b.room(Gallery, {-1280, 0, 192, -128, 128, 384}, s.panelling, &s.tiles, &s.plaster,
           {{Facing::MinusX, GalleryDoor},
            {Facing::PlusX, GalleryDoor},
            {Facing::MinusZ, NearSideDoor},
            {Facing::MinusZ, FarSideDoor},
            {Facing::PlusZ, NearSideDoor},
            {Facing::PlusZ, FarSideDoor}});
    b.portalPair(Gallery, ReadingRoom, rect(Facing::MinusZ, 384, NearSideDoor));
    b.portalPair(Gallery, FountainRoom, rect(Facing::MinusZ, 384, FarSideDoor));
    b.portalPair(Gallery, Armoury, rect(Facing::PlusZ, 192, NearSideDoor));
    b.portalPair(Gallery, Store, rect(Facing::PlusZ, 192, FarSideDoor));
    b.portalPair(Gallery, Chapel, rect(Facing::PlusX, -1280, GalleryDoor));
    for (double x : {-320.0, -704.0, -1088.0}) b.face(Gallery, {Facing::MinusY, 127, x - 16, x + 16, 272, 304}, s.lamp);
}

// North of the gallery, the reading room looks out on the courtyard through
// a barred window, and the fountain room keeps a pool of its own.
void buildNorthRooms(RoomBuilder& b, const Surfaces& s) {
    b.room(ReadingRoom, {-704, 0, 384, -448, 192, 736}, s.plaster, &s.wood, &s.plaster,
           {{Facing::PlusZ, NearSideDoor}, {Facing::MinusX, ReadingWindow}});
    b.portalPair(ReadingRoom, Courtyard, rect(Facing::MinusX, -448, ReadingWindow));
    // The bars on both sides of the window, each listed after its side's
    // portal so that the courtyard is drawn before the bars seen against it,
    // and walls, so that nobody walks through. They are one-sided: each zone
    // sees only its own.
    Surface bars = as(s.grate, 2);
    b.face(ReadingRoom, rect(Facing::MinusX, -448, ReadingWindow), bars);
    b.face(Courtyard, rect(Facing::PlusX, -448, ReadingWindow), bars);
    b.block(ReadingRoom, {-688, 0, 688, -656, 40, 720}, s.stoneSmall, &s.stoneSmall, nullptr);
    lampOnWall(b, ReadingRoom, Facing::PlusX, -703, 512, 140, s.lamp);

    Hole rim = pool(b, s, FountainRoom, -1024, 448);
    b.face(FountainRoom, {Facing::PlusY, 0, -1088, -832, 384, 640}, as(s.stone, 1), {rim});
    b.room(FountainRoom, {-1088, 0, 384, -832, 160, 640}, s.stone, nullptr, &s.plaster,
           {{Facing::PlusZ, FarSideDoor}});
    b.face(FountainRoom, {Facing::MinusY, 159, -976, -944, 496, 528}, s.lamp);
}

// South of the gallery, the armoury with its pillars and a brazier, and a
// store of crates.
void buildSouthRooms(RoomBuilder& b, const Surfaces& s) {
    b.block(Armoury, {-672, 0, 16, -640, 40, 48}, s.stoneSmall, &s.stoneSmall, nullptr);
    for (double x : {-688.0, -496.0}) b.block(Armoury, {x, 0, 112, x + 32, 160, 144}, s.stone, nullptr, nullptr);
    Surface floor = as(s.stoneSmall, 1);
    b.room(Armoury, {-704, 0, -64, -448, 160, 192}, s.brick, &floor, &s.plaster,
           {{Facing::MinusZ, NearSideDoor}});

    Surface crateTop = as(s.crate, 1);
    b.block(Store, {-1080, 0, 8, -1016, 64, 72}, s.crate, &crateTop, nullptr);
    b.block(Store, {-1080, 0, 80, -1016, 64, 144}, s.crate, &crateTop, nullptr);
    b.block(Store, {-1080, 64, 40, -1016, 128, 104}, s.crate, &crateTop, nullptr);
    b.room(Store, {-1088, 0, -64, -832, 160, 192}, s.stoneSmall, &s.wood, &s.plaster,
           {{Facing::MinusZ, FarSideDoor}});
    b.face(Store, {Facing::MinusY, 159, -880, -848, 16, 48}, s.lamp);
}

// The chapel at the gallery's west end, twice as high, with two braziers by
// the low door into the vault, whose floor is a lake of lava.
void buildChapelAndVault(RoomBuilder& b, const Surfaces& s) {
    for (double z : {208.0, 336.0}) b.block(Chapel, {-1520, 0, z - 16, -1488, 40, z + 16}, s.stoneSmall, &s.stoneSmall, nullptr);
    b.room(Chapel, {-1536, 0, 128, -1280, 256, 448}, s.stone, &s.tiles, &s.plaster,
           {{Facing::MinusX, GalleryDoor}, {Facing::PlusX, VaultDoor}});
    b.portalPair(Chapel, Vault, rect(Facing::PlusX, -1536, VaultDoor));
    b.face(Chapel, {Facing::MinusY, 255, -1424, -1392, 272, 304}, s.lamp);

    b.room(Vault, {-1792, 0, 192, -1536, 160, 384}, s.stoneSmall, &s.lava, &s.stone, {{Facing::MinusX, VaultDoor}});
}

LightZoneRecord lights(int32_t zone, double ambient, double directional, double point,
                       std::vector<std::array<double, 3>> positions) {
    return {zone, ambient, directional, point, std::move(positions)};
}

ParticleSystemRecord system(int32_t zone, int32_t type, std::array<double, 3> origin, std::vector<int32_t> sprites) {
    return {zone, type, origin, std::move(sprites)};
}

void addParticles(WorldDescription& w) {
    std::vector<int32_t> fire, orb;
    for (int f = 0; f < 4; ++f) {
        fire.push_back(int32_t(w.sprites.size()));
        w.sprites.push_back(TextureGenerator::fireSprite(f));
    }
    int32_t smoke = int32_t(w.sprites.size());
    w.sprites.push_back(TextureGenerator::smokeSprite());
    int32_t droplet = int32_t(w.sprites.size());
    w.sprites.push_back(TextureGenerator::dropletSprite());
    int32_t ember = int32_t(w.sprites.size());
    w.sprites.push_back(TextureGenerator::emberSprite());
    int32_t firefly = int32_t(w.sprites.size());
    w.sprites.push_back(TextureGenerator::fireflySprite());
    for (int f = 0; f < 4; ++f) {
        orb.push_back(int32_t(w.sprites.size()));
        w.sprites.push_back(TextureGenerator::orbSprite(f));
    }
    for (double x : {-96.0, 96.0}) {
        w.systems.push_back(system(Hall, Fire, {x, 52, 440}, fire));
        w.systems.push_back(system(Hall, Smoke, {x, 66, 440}, {smoke}));
        w.systems.push_back(system(Courtyard, Fire, {x, 112, 556}, fire));
        w.systems.push_back(system(Courtyard, Smoke, {x, 126, 556}, {smoke}));
    }
    w.systems.push_back(system(Hall, Orb, {96, 110, 120}, orb));
    w.systems.push_back(system(Courtyard, Fountain, {80, 12, 800}, {droplet}));
    w.systems.push_back(system(Courtyard, Ember, {-350, 20, 1250}, {ember}));
    w.systems.push_back(system(Courtyard, Fireflies, {-250, 60, 1000}, {firefly}));
    w.systems.push_back(system(Workshop, Orb, {800, 150, 640}, orb));
    w.systems.push_back(system(Workshop, Smoke, {640, 8, 384}, {smoke}));
    w.systems.push_back(system(ReadingRoom, Fire, {-672, 52, 704}, fire));
    w.systems.push_back(system(FountainRoom, Fountain, {-960, 12, 512}, {droplet}));
    w.systems.push_back(system(Armoury, Fire, {-656, 52, 32}, fire));
    w.systems.push_back(system(Armoury, Smoke, {-656, 66, 32}, {smoke}));
    w.systems.push_back(system(Store, Orb, {-880, 90, 0}, orb));
    for (double z : {208.0, 336.0}) w.systems.push_back(system(Chapel, Fire, {-1504, 52, z}, fire));
    w.systems.push_back(system(Chapel, Orb, {-1408, 170, 288}, orb));
    // Embers drifting over the lava: the fireflies' wandering with the ember's glow.
    w.systems.push_back(system(Vault, Fireflies, {-1690, 30, 288}, {ember}));
}

}  // namespace

WorldDescription buildDemoWorld() {
    WorldDescription w;
    Surfaces s = makeSurfaces(w);
    RoomBuilder b(w);
    buildHall(b, s);
    buildCorridor(b, s);
    buildCourtyard(b, s);
    buildWorkshop(b, s);
    buildGallery(b, s);
    buildNorthRooms(b, s);
    buildSouthRooms(b, s);
    buildChapelAndVault(b, s);

    w.camera.zone = Hall;
    w.camera.eyeHeight = 50;
    w.camera.position = {-16, 50, 70};
    w.camera.direction = {0, 0, 1};

    // Weights: ambient, directional, point light. The hall and the workshop
    // are lit by lamps and braziers (and the lava from inside its pit), the
    // corridor mostly by its one lamp, the courtyard by the sky; the west
    // wing's rooms by their lamps and fires, the vault by its lava.
    w.lightZones.push_back(lights(Hall, 0.15, 0.05, 0.8, {{-96, 56, 410}, {96, 56, 410}, {0, 150, 200}}));
    w.lightZones.push_back(lights(Corridor, 0.2, 0.05, 0.75, {{320, 100, 416}}));
    w.lightZones.push_back(lights(Courtyard, 0.7, 0.2, 0.1, {{-96, 112, 570}, {96, 112, 570}}));
    w.lightZones.push_back(lights(Workshop, 0.25, 0.1, 0.65, {{640, 150, 216}, {640, -24, 384}, {768, 200, 680}}));
    w.lightZones.push_back(lights(Gallery, 0.2, 0.05, 0.75, {{-320, 110, 288}, {-704, 110, 288}, {-1088, 110, 288}}));
    w.lightZones.push_back(lights(ReadingRoom, 0.3, 0.1, 0.6, {{-672, 60, 704}, {-680, 140, 512}}));
    w.lightZones.push_back(lights(FountainRoom, 0.25, 0.05, 0.7, {{-960, 140, 512}}));
    w.lightZones.push_back(lights(Armoury, 0.15, 0.05, 0.8, {{-656, 60, 64}}));
    w.lightZones.push_back(lights(Store, 0.2, 0.05, 0.75, {{-864, 140, 32}}));
    w.lightZones.push_back(lights(Chapel, 0.15, 0.05, 0.8, {{-1504, 60, 208}, {-1504, 60, 336}, {-1408, 230, 288}}));
    w.lightZones.push_back(lights(Vault, 0.2, 0.0, 0.8, {{-1664, 40, 288}}));

    w.skyBox.skyZoneId = Courtyard;
    w.skyBox.materials = s.sky;

    // Animations are named by list index in the links: 0 and 1 are the door.
    w.animations.push_back({DoorLeft, 1, -4, 0, 0, 64, 7, 0});
    w.animations.push_back({DoorRight, 0, 4, 0, 0, 64, 7, 0});
    w.animations.push_back({Lift, -1, 0, 1, 0, 80, 5, 1});
    w.animations.push_back({Crate, -1, 2, 0, 0, 320, 4, 1});

    addParticles(w);
    w.font = FontSheet::build();
    return w;
}

}  // namespace io
