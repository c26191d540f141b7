// Whole frames of small worlds built in code, rendered under the virtual
// clock and compared byte for byte with the pictures in tests/data/golden.
#include <gtest/gtest.h>

#include <functional>

#include "effects/Random.h"
#include "engine/Canvas3D.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "support/Golden.h"
#include "support/TestWorlds.h"

namespace {

using testworld::quad;
using V = std::array<double, 3>;

const V right{64, 0, 0};
const V down{0, -64, 0};

// A grey ramp palette with light tiles framed by dark grout, so light and
// perspective are easy to judge by eye.
io::TextureRecord tiles(int32_t size, uint8_t tint)
{
    io::TextureRecord t = testworld::texture(size, size);
    for (int i = 0; i < 256; ++i) {
        t.palette[size_t(i * 3)] = uint8_t(i);
        t.palette[size_t(i * 3 + 1)] = uint8_t(i);
        t.palette[size_t(i * 3 + 2)] = uint8_t(i * tint / 255);
    }
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const bool grout = x % 16 == 0 || y % 16 == 0;
            t.pixels[size_t(y * size + x)] = uint8_t(grout ? 60 : 200 + ((x / 16 + y / 16) % 2) * 40);
        }
    }
    return t;
}

// Textures: 0 grey tiles, 1 a grate (key 0, holes in a grid), 2 a 32-texel
// stripe that scrolls, 3 a second pattern for other zones, 4 yellow tiles of
// 512 for the sky (the sky faces are 512 units, one texel per unit).
io::WorldDescription baseWorld()
{
    io::WorldDescription w = testworld::minimal();
    io::TextureRecord grate = testworld::texture(64, 64, 0);
    for (size_t i = 0; i < grate.pixels.size(); ++i) {
        const size_t x = i % 64;
        const size_t y = i / 64;
        if (x % 16 > 3 && y % 16 > 3) {
            grate.pixels[i] = 0;
        }
    }
    io::TextureRecord stripes = testworld::texture(32, 32);
    for (size_t i = 0; i < stripes.pixels.size(); ++i) {
        stripes.pixels[i] = uint8_t((i % 32) < 16 ? 40 : 220);
    }
    io::TextureRecord other = testworld::texture(64, 64);
    for (auto& p : other.pixels) {
        p = uint8_t(255 - p);
    }
    w.textures = {tiles(64, 255), grate, stripes, other, tiles(512, 120)};
    w.materials = {{0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}};
    w.camera.zone = 1;
    w.camera.position = {0, 0, 0};
    w.camera.direction = {0, 0, 1};
    return w;
}

// A wall of 2 x 2 tiles across the view at depth z.
void addWall(io::ZoneRecord& zone, double z, int32_t material)
{
    for (double x : {-64.0, 0.0}) {
        for (double y : {64.0, 0.0}) {
            zone.tiles.push_back(quad(2, material, zone.id, {x, y, z}, right, down));
        }
    }
}

// A closed box seen from inside, in tiles of 64.
void addRoom(io::ZoneRecord& zone, const V& lo, const V& hi, int32_t material)
{
    for (double x = lo[0]; x < hi[0]; x += 64) {
        for (double z = lo[2]; z < hi[2]; z += 64) {
            zone.tiles.push_back(quad(1, material, zone.id, {x, lo[1], z + 64}, {64, 0, 0}, {0, 0, -64}));
            zone.tiles.push_back(quad(2, material, zone.id, {x, hi[1], z}, {64, 0, 0}, {0, 0, 64}));
        }
    }
    for (double y = hi[1]; y > lo[1]; y -= 64) {
        for (double x = lo[0]; x < hi[0]; x += 64) {
            zone.tiles.push_back(quad(2, material, zone.id, {x, y, hi[2]}, {64, 0, 0}, down));
            zone.tiles.push_back(quad(2, material, zone.id, {x + 64, y, lo[2]}, {-64, 0, 0}, down));
        }
        for (double z = lo[2]; z < hi[2]; z += 64) {
            zone.tiles.push_back(quad(2, material, zone.id, {hi[0], y, z + 64}, {0, 0, -64}, down));
            zone.tiles.push_back(quad(2, material, zone.id, {lo[0], y, z}, {0, 0, 64}, down));
        }
    }
}

struct GoldenCase {
    const char* name;
    std::function<io::WorldDescription()> world;
    int frames;
    bool statistics = false;  // F1 before the first frame
};

io::WorldDescription wallFaceOn()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord zone{1, {}};
    addWall(zone, 150, 0);
    w.zones = {zone};
    return w;
}

io::WorldDescription roomFromInside()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord zone{1, {}};
    addRoom(zone, {-128, -64, -128}, {128, 64, 256}, 0);
    w.zones = {zone};
    w.camera.position = {-40, 0, -90};
    w.camera.direction = {0.6, 0, 0.8};
    return w;
}

io::WorldDescription portalIntoSecondZone()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord near{1, {}};
    io::ZoneRecord far{2, {}};
    // Zone 1's far wall at z = 128 with a 128-wide opening in the middle,
    // which is a portal into zone 2; zone 2 holds the room behind it and the
    // portal back, facing the other way.
    for (double x : {-128.0, 64.0}) {
        for (double y : {64.0, 0.0}) {
            near.tiles.push_back(quad(2, 0, 1, {x, y, 128}, right, down));
        }
    }
    io::TileRecord portal = quad(3, 0, 1, {-64, 64, 128}, {128, 0, 0}, {0, -128, 0});
    portal.targetZoneId = 2;
    near.tiles.push_back(portal);
    io::TileRecord back = quad(3, 0, 2, {64, 64, 128}, {-128, 0, 0}, {0, -128, 0});
    back.targetZoneId = 1;
    far.tiles.push_back(back);
    addRoom(far, {-192, -64, 128}, {192, 64, 384}, 3);
    w.zones = {near, far};
    w.camera.position = {0, 0, -60};
    return w;
}

io::WorldDescription transparentGrate()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord zone{1, {}};
    addWall(zone, 220, 3);
    zone.tiles.push_back(quad(2, 1, 1, {-64, 64, 120}, right, down));
    zone.tiles.push_back(quad(2, 1, 1, {0, 0, 120}, right, down));
    w.zones = {zone};
    return w;
}

io::WorldDescription scrollingStripes()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord zone{1, {}};
    for (double x : {-64.0, -32.0, 0.0, 32.0}) {
        io::TileRecord t = quad(2, 2, 1, {x, 32, 100}, {32, 0, 0}, {0, -32, 0});
        t.scrollDirection = 1;
        zone.tiles.push_back(t);
    }
    w.zones = {zone};
    return w;
}

io::WorldDescription doorHalfOpen()
{
    io::WorldDescription w = baseWorld();
    io::ZoneRecord zone{1, {}};
    addWall(zone, 250, 3);
    // A door of two tiles rising 2 units a frame: after 32 frames it is
    // 64 up, half open.
    for (double x : {-64.0, 0.0}) {
        io::TileRecord door = quad(2, 0, 1, {x, 64, 150}, right, {0, -128, 0});
        door.animation = 5;
        zone.tiles.push_back(door);
    }
    w.zones = {zone};
    w.animations = {{5, -1, 0, 2, 0, 128, 2, 1}};
    return w;
}

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

io::WorldDescription litRoom()
{
    io::WorldDescription w = roomFromInside();
    // A third ambient, a sixth directional, the rest from two point lights.
    w.lightZones = {{1, 2, 1, 3, {{-60, 0, 120}, {90, -40, 200}}}};
    return w;
}

io::WorldDescription skyThroughPortal()
{
    io::WorldDescription w = portalIntoSecondZone();
    // Zone 2 is open to the sky: keep only its floor tiles.
    io::ZoneRecord& court = w.zones[1];
    std::erase_if(court.tiles, [](const io::TileRecord& t) { return t.type == 2; });
    w.skyBox = {2, {4, 4, 4, 4, 4, 4}};
    return w;
}

// A sprite whose alpha falls from the centre outwards.
io::SpriteRecord softSprite(int32_t size, uint8_t red, uint8_t green, uint8_t blue)
{
    io::SpriteRecord s;
    s.width = size;
    s.height = size;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const int dx = 2 * x - size + 1;
            const int dy = 2 * y - size + 1;
            const int fall = 255 - (dx * dx + dy * dy) * 255 / (size * size);
            s.pixels.insert(s.pixels.end(), {uint8_t(fall < 0 ? 0 : fall), red, green, blue});
        }
    }
    return s;
}

// One particle system of the given emitter type in front of a wall.
std::function<io::WorldDescription()> particles(int32_t type)
{
    return [type] {
        io::WorldDescription w = wallFaceOn();
        w.sprites = {softSprite(16, 255, 200, 40), softSprite(8, 40, 120, 255)};
        w.systems = {{1, type, {0, -20, 100}, {0, 1}}};
        return w;
    };
}

class GoldenFrame : public ::testing::TestWithParam<GoldenCase> {};

void renderWorld(const GoldenCase& c, testworld::EngineSession& session)
{
    platform::ScopedVirtualClock clock;
    clock->setCounterStepPerRead(1000);
    const std::string path = testworld::writeTemp(c.world(), std::string(c.name) + ".dat");
    Canvas3D& canvas = session.canvas();
    // Emitters draw their random values when the world loads.
    Random::instance()->reset();
    ASSERT_TRUE(canvas.loadWorld(path.c_str()));
    ASSERT_TRUE(canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight));
    if (c.statistics) {
        canvas.keyEvent(platform::VK_F1, true);
    }
    for (int frame = 0; frame < c.frames; ++frame) {
        clock->advance(10);
        canvas.renderFrame();
    }
}

TEST_P(GoldenFrame, MatchesItsPicture)
{
    testworld::EngineSession session;
    renderWorld(GetParam(), session);
    golden::expectFrameMatches(GetParam().name, session.canvas());
}

TEST_P(GoldenFrame, TwoRunsGiveIdenticalBytes)
{
    std::vector<uint8_t> first;
    {
        testworld::EngineSession session;
        renderWorld(GetParam(), session);
        first = golden::frameRgb(session.canvas());
    }
    testworld::EngineSession session;
    renderWorld(GetParam(), session);
    EXPECT_EQ(golden::frameRgb(session.canvas()), first);
}

INSTANTIATE_TEST_SUITE_P(Worlds, GoldenFrame,
                         ::testing::Values(GoldenCase{"0001_wall_face_on", wallFaceOn, 1},
                                           GoldenCase{"0002_room_from_inside", roomFromInside, 1},
                                           GoldenCase{"0003_portal_into_second_zone", portalIntoSecondZone, 2},
                                           GoldenCase{"0004_transparent_grate", transparentGrate, 1},
                                           GoldenCase{"0005_scrolling_texture", scrollingStripes, 9},
                                           GoldenCase{"0006_door_half_open", doorHalfOpen, 33},
                                           GoldenCase{"0007_lit_room", litRoom, 1},
                                           GoldenCase{"0008_sky_through_portal", skyThroughPortal, 2},
                                           GoldenCase{"0009_particles_type2", particles(2), 30},
                                           GoldenCase{"0010_particles_type3", particles(3), 30},
                                           GoldenCase{"0011_particles_type4", particles(4), 30},
                                           GoldenCase{"0012_particles_type5", particles(5), 40},
                                           GoldenCase{"0013_particles_type6", particles(6), 250},
                                           GoldenCase{"0014_particles_type7", particles(7), 1005},
                                           GoldenCase{"0015_statistics_line", roomFromInside, 1, true}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string("G") + std::string(info.param.name).substr(0, 4);
                         });

}  // namespace
