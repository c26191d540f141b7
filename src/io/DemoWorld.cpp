#include "io/DemoWorld.h"

#include "io/FontSheet.h"
#include "io/RoomBuilder.h"
#include "io/TextureGenerator.h"

namespace io {

namespace {

enum ZoneId : int32_t { Hall = 1, Corridor = 2, Courtyard = 3, Workshop = 4 };

enum AnimationId : int32_t { DoorLeft = 1, DoorRight = 2, Lift = 3, Crate = 4 };

enum ParticleType : int32_t { Ember = 2, Fire = 3, Fountain = 4, Smoke = 5, Fireflies = 6, Orb = 7 };

// The world's materials as surfaces, each with the size of its texture.
struct Surfaces {
    Surface brick, wood, plaster, stoneSmall, stone, tiles, door, water, grass, lava, grate, lamp, conveyor, crate;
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

// A 32 x 32 lamp fitting one unit in front of a wall or below a ceiling, so
// that it does not share the depth of the surface behind it.
void lampOnWall(RoomBuilder& b, int32_t zone, Facing facing, double plane, double a, double y, const Surface& lamp) {
    b.face(zone, {facing, plane, a - 16, a + 16, y - 16, y + 16}, lamp);
}

void buildHall(RoomBuilder& b, const Surfaces& s) {
    b.room(Hall, {-128, 0, 0, 128, 192, 512}, s.brick, &s.wood, &s.plaster,
           {{Facing::MinusZ, {-64, 64, 0, 128}}, {Facing::MinusX, {384, 448, 0, 128}}});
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

void buildCourtyard(RoomBuilder& b, const Surfaces& s) {
    // The pool first: its floors lie above the grass's hole.
    b.face(Courtyard, {Facing::PlusY, 6, 16, 144, 736, 864}, [&] {
        Surface water = s.water;
        water.scrollDirection = 3;
        return water;
    }());
    b.face(Courtyard, {Facing::PlusY, 12, 8, 152, 728, 872}, as(s.stoneSmall, 1), {{16, 144, 736, 864}});
    b.block(Courtyard, {8, 0, 728, 152, 12, 872}, s.stoneSmall, nullptr, nullptr);
    b.room(Courtyard, {16, 6, 736, 144, 12, 864}, s.stoneSmall, nullptr, nullptr);
    b.face(Courtyard, {Facing::PlusY, 0, -448, 448, 544, 1312}, s.grass, {{8, 152, 728, 872}});
    // Open to the sky: walls low enough to show it above them, no ceiling.
    b.room(Courtyard, {-448, 0, 544, 448, 160, 1312}, s.stone, nullptr, nullptr, {{Facing::PlusZ, {-64, 64, 0, 128}}});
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

    w.camera.zone = Hall;
    w.camera.eyeHeight = 50;
    w.camera.position = {-16, 50, 70};
    w.camera.direction = {0, 0, 1};

    // Weights: ambient, directional, point light. The hall and the workshop
    // are lit by lamps and braziers (and the lava from inside its pit), the
    // corridor mostly by its one lamp, the courtyard by the sky.
    w.lightZones.push_back(lights(Hall, 0.15, 0.05, 0.8, {{-96, 56, 410}, {96, 56, 410}, {0, 150, 200}}));
    w.lightZones.push_back(lights(Corridor, 0.2, 0.05, 0.75, {{320, 100, 416}}));
    w.lightZones.push_back(lights(Courtyard, 0.7, 0.2, 0.1, {{-96, 112, 570}, {96, 112, 570}}));
    w.lightZones.push_back(lights(Workshop, 0.25, 0.1, 0.65, {{640, 150, 216}, {640, -24, 384}, {768, 200, 680}}));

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
