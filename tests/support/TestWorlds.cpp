/*
 * Builds small worlds in memory for tests, writes them to temporary files and loads them through
 * the engine. The record builders rest on each other: quad works out corners for tile, the font
 * starts as a texture, and everySection fills the lists that minimal leaves empty. A world is
 * encoded first and then goes through the byte-writing overload. Loading makes an engine session
 * of its own, which ends with the call.
 */
#include "support/TestWorlds.h"

#include <gtest/gtest.h>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "support/TempFiles.h"
#include "worldfile/WorldWriter.h"

namespace testworld {

io::TextureRecord texture(int32_t width, int32_t height, int32_t transparentKey)
{
    io::TextureRecord t;
    t.width = width;
    t.height = height;
    t.transparentKey = transparentKey;
    for (int i = 0; i < 256; ++i) {
        t.palette[size_t(i * 3)] = uint8_t(i);
        t.palette[size_t(i * 3 + 1)] = uint8_t(255 - i);
        t.palette[size_t(i * 3 + 2)] = uint8_t(i / 2);
    }
    t.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Integer division gives each block of 4 x 4 texels one index: at x = 9, y = 5 it is 1
            // + (2 + 1 * 7) % 254 = 10. The remainder is at most 253, so adding 1 stays within a
            // byte and off 0.
            t.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(1 + (x / 4 + y / 4 * 7) % 254);
        }
    }
    return t;
}

io::SpriteRecord sprite(int32_t width, int32_t height)
{
    io::SpriteRecord s;
    s.width = width;
    s.height = height;
    for (int32_t i = 0; i < width * height; ++i) {
        // Bytes go in as alpha, red, green, blue and wrap at 256: texel 2 is 255, 14, 253, 6, and
        // at texel 37 red is 259 - 256 = 3.
        s.pixels.insert(s.pixels.end(), {255, uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3)});
    }
    return s;
}

io::TextureRecord font()
{
    io::TextureRecord f = texture(144, 122, 0);
    // Glyph cells are solid white on a transparent background row band.
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        // A row is 16 cells of 9 columns, so the pattern starts afresh in each row: seven columns
        // of index 255, then two of the key. For i = 151, row 1 and column 7, the result is 0.
        f.pixels[i] = (i % 144) % 9 < 7 ? 255 : 0;
    }
    return f;
}

io::TileRecord tile(int32_t type, int32_t material, int32_t zoneId, const std::array<std::array<double, 3>, 4>& corners)
{
    io::TileRecord t;
    t.type = type;
    t.material = material;
    t.zoneId = zoneId;
    // u across the texture, v down it and stored negated; one texel per unit
    // follows from the corners themselves, u and v only give the directions.
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        io::CornerRecord c;
        c.x = corners[size_t(i)][0];
        c.y = corners[size_t(i)][1];
        c.z = corners[size_t(i)][2];
        c.u = uv[i][0];
        c.v = uv[i][1];
        t.corners.push_back(c);
    }
    return t;
}

io::TileRecord quad(int32_t type, int32_t material, int32_t zoneId, const std::array<double, 3>& c0,
                    const std::array<double, 3>& right, const std::array<double, 3>& down)
{
    std::array<std::array<double, 3>, 4> corners;
    for (size_t k = 0; k < 3; ++k) {
        corners[0][k] = c0[k];
        corners[1][k] = c0[k] + right[k];
        corners[2][k] = c0[k] + right[k] + down[k];
        corners[3][k] = c0[k] + down[k];
    }
    return tile(type, material, zoneId, corners);
}

io::WorldDescription minimal()
{
    io::WorldDescription w;
    w.camera.zone = 1;
    w.camera.eyeHeight = 50;
    w.camera.direction = {0, 0, 1};
    w.font = font();
    return w;
}

io::WorldDescription everySection()
{
    io::WorldDescription w = minimal();
    w.textures = {texture(64, 64), texture(32, 32, 0)};
    w.materials = {{10, {0}}, {11, {1, 0}}};
    // Zone 1: a wall ahead at z = 100 and a portal into zone 2 beside it;
    // zone 2: a floor and the portal back.
    io::ZoneRecord first{1, {}};
    first.tiles.push_back(tile(2, 0, 1, {{{-64, 64, 100}, {0, 64, 100}, {0, 0, 100}, {-64, 0, 100}}}));
    io::TileRecord door = tile(3, 1, 1, {{{0, 64, 100}, {64, 64, 100}, {64, 0, 100}, {0, 0, 100}}});
    door.targetZoneId = 2;
    door.animation = 7;
    first.tiles.push_back(door);
    io::ZoneRecord second{2, {}};
    second.tiles.push_back(tile(1, 0, 2, {{{0, 0, 100}, {64, 0, 100}, {64, 0, 164}, {0, 0, 164}}}));
    // The same four points as the door, wound the other way, so the two portals face opposite
    // sides; their target ids lead to each other's zone.
    io::TileRecord back = tile(3, 0, 2, {{{64, 64, 100}, {0, 64, 100}, {0, 0, 100}, {64, 0, 100}}});
    back.targetZoneId = 1;
    second.tiles.push_back(back);
    w.zones = {first, second};
    w.camera.position = {0, 32, 0};
    w.lightZones = {{1, 0.5, 0.25, 0.25, {{0, 40, 50}, {10, 40, 50}}}};
    w.skyBox = {2, {0, 0, 0, 0, 0, 0}};
    w.animations = {{7, 1, 0, 2, 0, 64, 5, 1}, {8, -1, 1, 0, 0, 32, 4, 0}};
    w.sprites = {sprite(4, 4), sprite(2, 3)};
    w.systems = {{1, 3, {0, 20, 60}, {0, 1}}, {2, 5, {10, 5, 120}, {1}}};
    return w;
}

std::string writeTemp(const std::vector<uint8_t>& bytes, const std::string& name)
{
    const std::string path = testsupport::tempPath(name);
    io::writeBytesFile(bytes, path);
    return path;
}

std::string writeTemp(const io::WorldDescription& world, const std::string& name)
{
    return writeTemp(io::writeWorld(world), name);
}

EngineSession::EngineSession() : canvasPointer(Canvas3D::instance()) {}

// The session owns the canvas: nothing obtained through canvas() may be used after this.
EngineSession::~EngineSession() { delete canvasPointer; }

LoadOutcome loadCapturingStdout(const std::string& path)
{
    // Constructed before the capture starts and destroyed after it ends, so output from start-up
    // or shutdown stays out of stdoutText.
    EngineSession session;
    LoadOutcome outcome;
    testing::internal::CaptureStdout();
    outcome.loaded = session.canvas().engine->loadWorld(path.c_str());
    // Text still in stdio's buffer has to reach the captured descriptor before the capture is read
    // back.
    std::fflush(stdout);
    outcome.stdoutText = testing::internal::GetCapturedStdout();
    return outcome;
}

}  // namespace testworld
