// Every timer of the engine counts milliseconds as unsigned 32-bit
// differences, so a run whose tick count wraps past 2^32 must show exactly
// the frames of the same run started at the usual 1000: material frames,
// scrolling, particle births, lives, fades and sprite frames, and doors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/Random.h"
#include "engine/Canvas3D.h"
#include "platform/Clock.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

using testworld::quad;

constexpr uint32_t tickMilliseconds = 10;
// 11 s: past the 10 s a type-7 particle waits before its birth.
constexpr int framesRendered = 1100;
// The wrap comes 3 s in, while particles born before it live, fade and
// animate across it. No frame falls on tick 0, which the timers take for
// "not started" (1005 ticks before the wrap is no multiple of 10).
constexpr uint32_t ticksBeforeTheWrap = 3005;

io::TextureRecord flatTexture(uint8_t index)
{
    io::TextureRecord t = testworld::texture(64, 64);
    std::fill(t.pixels.begin(), t.pixels.end(), index);
    return t;
}

// A sprite of one colour, so each animation frame shows as its own.
io::SpriteRecord flatSprite(int32_t size, uint8_t red, uint8_t green, uint8_t blue)
{
    io::SpriteRecord s = testworld::sprite(size, size);
    for (size_t i = 0; i < s.pixels.size(); i += 4) {
        s.pixels[i + 1] = red;
        s.pixels[i + 2] = green;
        s.pixels[i + 3] = blue;
    }
    return s;
}

// One zone seen from (0, 32, 0) along +z: a back wall, a scrolling wall of a
// material with three frames, a scrolling wall of a pattern, a door that slides back and forth, and
// one particle system of each emitter type, every particle with four frames.
io::WorldDescription timedWorld()
{
    io::WorldDescription w = testworld::minimal();
    w.textures = {testworld::texture(64, 64), flatTexture(40), flatTexture(120), flatTexture(200)};
    w.materials = {{0, {0}}, {1, {1, 2, 3}}};
    w.camera.position = {0, 32, 0};
    io::ZoneRecord zone{1, {}};
    const std::array<double, 3> right{64, 0, 0};
    const std::array<double, 3> down{0, -64, 0};
    for (double x : {-192.0, -128.0, 64.0, 128.0}) {
        zone.tiles.push_back(quad(2, 0, 1, {x, 96, 300}, right, down));
    }
    // A tile's surface is made again from its material's current frame only
    // while it scrolls: the material's frames show on this one.
    io::TileRecord animated = quad(2, 1, 1, {-64, 96, 300}, right, down);
    animated.scrollDirection = 3;
    zone.tiles.push_back(animated);
    io::TileRecord scrolling = quad(2, 0, 1, {0, 96, 300}, right, down);
    scrolling.scrollDirection = 1;
    zone.tiles.push_back(scrolling);
    io::TileRecord door = quad(2, 1, 1, {-32, 40, 250}, right, down);
    door.animation = 5;
    zone.tiles.push_back(door);
    w.zones = {zone};
    w.animations = {{5, -1, 1, 0, 0, 64, 5, 1}};
    w.sprites = {flatSprite(8, 255, 0, 0), flatSprite(8, 0, 255, 0), flatSprite(8, 0, 0, 255),
                 flatSprite(8, 255, 255, 0)};
    for (int32_t type = 2; type <= 7; ++type) {
        w.systems.push_back({1, type, {-100.0 + 35.0 * (type - 2), 10, 160}, {0, 1, 2, 3}});
    }
    return w;
}

// FNV-1a over the frame buffer's 8-byte words: a changed byte changes it.
uint64_t fingerprint(const Canvas3D& canvas)
{
    const size_t bytes = size_t(canvas.stride()) * size_t(Canvas3D::FrameHeight);
    uint64_t hash = 14695981039346656037ull;
    for (size_t at = 0; at + 8 <= bytes; at += 8) {
        uint64_t word;
        std::memcpy(&word, canvas.framePixels() + at, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    return hash;
}

// A fingerprint of every frame of the run whose first tick is `start`.
std::vector<uint64_t> framesFrom(uint32_t start, const std::string& path)
{
    platform::ScopedVirtualClock clock;
    clock->setTicks(start);
    testworld::EngineSession session;
    Canvas3D& canvas = session.canvas();
    Random::instance()->reset();
    std::vector<uint64_t> frames;
    if (!canvas.loadWorld(path.c_str()) || !canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight)) {
        ADD_FAILURE() << "the world did not load";
        return frames;
    }
    for (int frame = 0; frame < framesRendered; ++frame) {
        clock->advance(tickMilliseconds);
        canvas.renderFrame();
        frames.push_back(fingerprint(canvas));
    }
    return frames;
}

TEST(ClockWrap, FramesAcrossTheWrapMatchTheRunStartedAt1000)
{
    const std::string path = testworld::writeTemp(timedWorld(), "clockwrap.dat");
    const std::vector<uint64_t> usual = framesFrom(platform::VirtualClock::startTick, path);
    const std::vector<uint64_t> wrapping = framesFrom(uint32_t(0) - ticksBeforeTheWrap, path);
    std::remove(path.c_str());
    ASSERT_EQ(usual.size(), size_t(framesRendered));
    ASSERT_EQ(wrapping.size(), usual.size());
    // The run must show change for the comparison to mean anything.
    size_t changes = 0;
    for (size_t i = 1; i < usual.size(); ++i) {
        changes += usual[i] != usual[i - 1] ? 1 : 0;
    }
    EXPECT_GT(changes, usual.size() / 2);
    for (size_t i = 0; i < usual.size(); ++i) {
        ASSERT_EQ(wrapping[i], usual[i]) << "frame " << i << " differs, "
                                          << int64_t(i + 1) * tickMilliseconds - int64_t(ticksBeforeTheWrap)
                                          << " ms after the wrap";
    }
}

}  // namespace
