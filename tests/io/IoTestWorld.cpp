/*
 * Supplies the fixtures that tests share: a fixed hand-written world, usable test names and
 * scratch folders. The world's records point at each other by bare ids and indices, so renumbering
 * a zone, texture or animation means changing each place that refers to it. The pixel data comes
 * from formulas, so repeated calls give equal worlds.
 */
#include "IoTestWorld.h"

#include <atomic>
#include <cctype>
#include <unistd.h>

namespace iotest {

namespace {

io::TextureRecord texture(int32_t width, int32_t height, int32_t key)
{
    io::TextureRecord t;
    t.width = width;
    t.height = height;
    t.transparentKey = key;
    for (size_t i = 0; i < t.palette.size(); ++i) {
        t.palette[i] = uint8_t(i * 7 + 3);
    }
    t.pixels.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < t.pixels.size(); ++i) {
        // The row term matters at width 512: there i * 13 grows by 6656 = 26 * 256 per row and
        // wraps to the same byte, so without it the first rows would all be alike.
        t.pixels[i] = uint8_t(i * 13 + i / size_t(width));
    }
    return t;
}

io::TileRecord tile(int32_t type, int32_t zone, std::initializer_list<io::CornerRecord> corners)
{
    io::TileRecord t;
    t.type = type;
    t.material = 0;
    t.zoneId = zone;
    t.corners = corners;
    return t;
}

// A floor from x0 to x0 + 64, z 0..64 at y 0: corner 0 to 1 along x, its
// normal down (seen from above).
io::TileRecord floorAt(double x0, int32_t zone)
{
    return tile(1, zone, {{x0, 0, 64, 0, 0}, {x0 + 64, 0, 64, 1, 0}, {x0 + 64, 0, 0, 1, -1}, {x0, 0, 0, 0, -1}});
}

}  // namespace

io::WorldDescription cleanWorld()
{
    io::WorldDescription w;
    w.textures = {texture(64, 64, -1), texture(512, 512, -1)};
    w.materials = {{0, {0}}, {1, {1}}};

    io::ZoneRecord one{1, {}};
    one.tiles.push_back(floorAt(0, 1));
    // Normal -z: seen from inside the room (z > 0).
    io::TileRecord wall = tile(2, 1, {{0, 0, 0, 0, 0}, {64, 0, 0, 1, 0}, {64, 64, 0, 1, -1}, {0, 64, 0, 0, -1}});
    wall.animation = 5;
    one.tiles.push_back(wall);
    // Normal +x: seen from zone 1 (x < 64).
    io::TileRecord portal = tile(3, 1, {{64, 0, 0, 0, 0}, {64, 0, 64, 1, 0}, {64, 64, 64, 1, -1}, {64, 64, 0, 0, -1}});
    portal.targetZoneId = 2;
    one.tiles.push_back(portal);

    io::ZoneRecord two{2, {}};
    two.tiles.push_back(floorAt(64, 2));
    // Same rectangle as the portal above with z running the other way, which turns the normal to
    // -x, towards zone 2.
    io::TileRecord back = tile(3, 2, {{64, 0, 64, 0, 0}, {64, 0, 0, 1, 0}, {64, 64, 0, 1, -1}, {64, 64, 64, 0, -1}});
    back.targetZoneId = 1;
    two.tiles.push_back(back);
    w.zones = {one, two};

    w.camera = {1, 50, {32, 50, 32}, {0, 0, 1}};
    w.lightZones = {{1, 0.5, 0, 0.5, {{16, 40, 16}}}};
    w.skyBox = {2, {1, 1, 1, 1, 1, 1}};
    w.animations = {{5, -1, 0, 2, 0, 60, 5, 1}};
    io::SpriteRecord sprite{4, 2, {}};
    for (int i = 0; i < 4 * 2 * 4; ++i) {
        sprite.pixels.push_back(uint8_t(i * 9));
    }
    w.sprites = {sprite};
    w.systems = {{1, 3, {48, 20, 16}, {0}}};
    w.font = texture(144, 122, 0);
    return w;
}

std::string testName(std::string name)
{
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

TempFolder::TempFolder()
    : path([] {
          // The process id keeps parallel test processes apart, the counter the objects within one
          // process.
          static std::atomic<int> counter{0};
          auto p = std::filesystem::temp_directory_path() /
                   ("corvane-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
          // Process ids are reused, so a run that was killed may have left a folder of this name.
          std::filesystem::remove_all(p);
          std::filesystem::create_directories(p);
          return p;
      }())
{
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace iotest
