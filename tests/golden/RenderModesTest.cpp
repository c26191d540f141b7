// The picture does not depend on how it is drawn: the four-pixel span loop,
// the plain one (reference) and any number of band threads give the same
// frame and depth bytes, frame after frame, as the plain loop on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "effects/Random.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "render/Renderer.h"
#include "render/TextureMapper.h"
#include "support/TestWorlds.h"
#include "worldgen/DemoWorld.h"
#include "worldgen/LargeWorld.h"

namespace {

struct Mode {
    int32_t threads;
    bool reference;
    // The fast loop in groups of four only, as on a processor without
    // 8-lane instructions.
    bool narrow = false;
};

struct KeyAt {
    int frame;
    int32_t key;
    bool down;
};

struct Walk {
    const char* name;
    std::function<io::WorldDescription()> world;
    int frames;
    std::vector<KeyAt> keys;
    // Stands still long enough for passes over the world to repeat, with
    // particles or text drawn over them.
    bool standsStill = false;
};

// FNV-1a over a byte range: a frame-by-frame fingerprint, so a walk of many
// frames is compared without keeping every picture.
uint64_t fingerprint(const uint8_t* bytes, size_t count, uint64_t hash = 1469598103934665603ull)
{
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

struct Rendered {
    std::vector<uint64_t> frames;  // frame and depth bytes of every frame
    std::vector<uint8_t> lastFrame;
    std::vector<float> lastDepth;
    uint64_t repeatedPasses = 0;
};

Rendered render(const Walk& walk, const Mode& mode)
{
    platform::ScopedVirtualClock clock;
    clock->setCounterStepPerRead(1000);
    const std::string path = testworld::writeTemp(walk.world(), std::string(walk.name) + ".dat");
    testworld::EngineSession session;
    Canvas3D& canvas = session.canvas();
    canvas.engine->setThreads(mode.threads);
    canvas.engine->renderer->setReference(mode.reference);
    if (mode.narrow) {
        canvas.engine->renderer->textureMapper->wideLanes = false;
    }
    Random::instance()->reset();
    EXPECT_TRUE(canvas.loadWorld(path.c_str()));
    EXPECT_TRUE(canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight));
    const Renderer& renderer = *canvas.engine->renderer;
    const size_t frameBytes = size_t(Canvas3D::FrameWidth) * Canvas3D::FrameHeight * 3;
    Rendered out;
    for (int frame = 0; frame < walk.frames; ++frame) {
        clock->advance(10);
        for (const KeyAt& k : walk.keys) {
            if (k.frame == frame) {
                canvas.keyEvent(k.key, k.down);
            }
        }
        canvas.renderFrame();
        const auto* depth = reinterpret_cast<const uint8_t*>(renderer.depthBuffer.data());
        out.frames.push_back(
            fingerprint(depth, renderer.depthBuffer.size() * sizeof(float), fingerprint(canvas.framePixels(), frameBytes)));
    }
    out.lastFrame.assign(canvas.framePixels(), canvas.framePixels() + frameBytes);
    out.lastDepth = renderer.depthBuffer;
    out.repeatedPasses = renderer.repeatedPasses;
    return out;
}

// The demo walk: forward through the hall, a long right turn, forward again.
const std::vector<KeyAt> demoKeys = {{0, platform::VK_UP, true},     {40, platform::VK_UP, false},
                                     {40, platform::VK_RIGHT, true},  {130, platform::VK_RIGHT, false},
                                     {130, platform::VK_UP, true},    {170, platform::VK_UP, false}};

// Every section, with the wall beside the door opened into a second portal
// to zone 2 and zone 2's floor widened to lie behind both (seen from above)
// and scrolling: the floor is listed twice a frame, its surface rebuilt twice.
io::WorldDescription seenTwiceWorld()
{
    io::WorldDescription world = testworld::everySection();
    io::TileRecord& wall = world.zones[0].tiles[0];
    wall.type = 3;
    wall.material = 0;
    wall.targetZoneId = 2;
    io::TileRecord& floor = world.zones[1].tiles[0];
    floor = testworld::tile(1, 0, 2, {{{-64, 0, 164}, {64, 0, 164}, {64, 0, 100}, {-64, 0, 100}}});
    floor.scrollDirection = 1;
    return world;
}

// The demo with every tile of its first zone scrolling: standing still,
// their surfaces have new pixels every frame while the triangles repeat.
io::WorldDescription scrollingDemoWorld()
{
    io::WorldDescription world = io::buildDemoWorld();
    for (io::TileRecord& tile : world.zones[0].tiles) {
        tile.scrollDirection = 1;
    }
    return world;
}

// A blue sky seen from zone 1 around the wall and the door, whose keyed
// texture lets every third cell through and covers only a quarter of the
// door: the sky shows wherever the door wrote depth but no colour.
io::WorldDescription keyedOverSkyWorld()
{
    io::WorldDescription world = testworld::everySection();
    io::TextureRecord& grate = world.textures[1];
    for (size_t i = 0; i < grate.pixels.size(); ++i) {
        const size_t x = i % size_t(grate.width);
        const size_t y = i / size_t(grate.width);
        if ((x / 4 + y / 4) % 3 == 0) {
            grate.pixels[i] = uint8_t(grate.transparentKey);
        }
    }
    // The door keeps its keyed texture (no second frame).
    world.materials[1].frames = {1};
    io::TextureRecord sky = testworld::texture(512, 512);
    for (size_t i = 0; i < 256; ++i) {
        sky.palette[3 * i] = uint8_t(i / 2);
        sky.palette[3 * i + 1] = uint8_t(i / 2);
        sky.palette[3 * i + 2] = 255;
    }
    world.textures.push_back(sky);
    world.materials.push_back({12, {2}});
    world.skyBox = {1, {2, 2, 2, 2, 2, 2}};
    return world;
}

// An opening into a zone of many tiles (moved into view on all threads) with
// a door of a one-frame material at its back, twice as wide as the opening.
// The traversal clips the door to the opening's frustum to look through it;
// drawing clips it to the view, so the door shows on both sides of the
// opening too.
io::WorldDescription doorBeyondOpeningWorld()
{
    io::WorldDescription world = testworld::everySection();
    world.materials.push_back({12, {0}});
    io::TileRecord opening = testworld::tile(3, 0, 1, {{{-16, 64, 100}, {16, 64, 100}, {16, 0, 100}, {-16, 0, 100}}});
    opening.targetZoneId = 2;
    world.zones[0].tiles = {opening};
    io::TileRecord door = testworld::tile(3, 2, 2, {{{-32, 64, 160}, {32, 64, 160}, {32, 0, 160}, {-32, 0, 160}}});
    door.targetZoneId = 5;
    io::ZoneRecord& beyond = world.zones[1];
    beyond.tiles = {door};
    // Behind the camera, never seen: they make the zone large.
    for (int i = 0; i < 40; ++i) {
        const double x = -200 + 10 * i;
        beyond.tiles.push_back(testworld::tile(2, 0, 2, {{{x, 20, -50}, {x + 8, 20, -50}, {x + 8, 0, -50}, {x, 0, -50}}}));
    }
    return world;
}

const Walk walks[] = {
    {"demo_walk", io::buildDemoWorld, 180, demoKeys},
    // Sky, portals, lights, animations and particles, statistics line on.
    {"every_section", testworld::everySection, 40, {{0, platform::VK_F1, true}, {0, platform::VK_RIGHT, true}}},
    {"large_world_turn", [] { return io::buildLargeWorld(7, 7); }, 90, {{0, platform::VK_RIGHT, true}}},
    {"zone_seen_twice", seenTwiceWorld, 12, {}},
    {"keyed_over_sky", keyedOverSkyWorld, 40, {{0, platform::VK_RIGHT, true}}},
    {"door_beyond_opening", doorBeyondOpeningWorld, 24, {{12, platform::VK_RIGHT, true}}},
    // Flames burning in front of a still view, a one-frame turn, still again.
    {"demo_standing_still", io::buildDemoWorld, 50, {{25, platform::VK_RIGHT, true}, {26, platform::VK_RIGHT, false}},
     true},
    {"demo_scrolling_still", scrollingDemoWorld, 12, {}, true},
    // The statistics line over a still view, then gone again: the world is
    // drawn anew where it was.
    {"demo_statistics_still",
     io::buildDemoWorld,
     20,
     {{0, platform::VK_F1, true}, {1, platform::VK_F1, false}, {10, platform::VK_F1, true}, {11, platform::VK_F1, false}},
     true},
};

// The fixture above shows what it is for: some tile is listed twice.
TEST(RenderModesFixture, ZoneSeenTwiceListsATileTwice)
{
    platform::ScopedVirtualClock clock;
    const std::string path = testworld::writeTemp(seenTwiceWorld(), "seen_twice.dat");
    testworld::EngineSession session;
    Canvas3D& canvas = session.canvas();
    ASSERT_TRUE(canvas.loadWorld(path.c_str()));
    ASSERT_TRUE(canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight));
    clock->advance(10);
    canvas.renderFrame();
    std::vector<Tile*> tiles = canvas.engine->visibleTiles;
    std::sort(tiles.begin(), tiles.end());
    EXPECT_NE(std::adjacent_find(tiles.begin(), tiles.end()), tiles.end());
}

class RenderModes : public ::testing::TestWithParam<Walk> {};

TEST_P(RenderModes, EveryModeDrawsThePlainSingleThreadBytes)
{
    const Walk& walk = GetParam();
    const Rendered plain = render(walk, {1, true});
    EXPECT_EQ(plain.repeatedPasses, 0u);
    // Threads 2 and 7 split 400 lines unevenly; 16 leaves bands with few lines.
    for (const Mode mode : {Mode{1, false}, Mode{1, false, true}, Mode{4, false}, Mode{4, true}, Mode{2, false}, Mode{7, false},
                            Mode{16, false}}) {
        SCOPED_TRACE(::testing::Message() << "threads " << mode.threads << (mode.reference ? " reference" : "")
                                          << (mode.narrow ? " narrow" : ""));
        const Rendered other = render(walk, mode);
        ASSERT_EQ(other.frames.size(), plain.frames.size());
        for (size_t frame = 0; frame < plain.frames.size(); ++frame) {
            ASSERT_EQ(other.frames[frame], plain.frames[frame]) << "first difference in frame " << frame;
        }
        EXPECT_EQ(other.lastFrame, plain.lastFrame);
        // Only the fast paths draw a repeated pass in part.
        if (walk.standsStill && !mode.reference) {
            EXPECT_GT(other.repeatedPasses, 0u);
        }
        EXPECT_EQ(0, std::memcmp(other.lastDepth.data(), plain.lastDepth.data(), plain.lastDepth.size() * 4));
    }
}

void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

INSTANTIATE_TEST_SUITE_P(Walks, RenderModes, ::testing::ValuesIn(walks),
                         [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

}  // namespace
