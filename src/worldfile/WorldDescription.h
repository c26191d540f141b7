#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace io {

// An in-memory world file: one field per field of the binary format, in file
// order, so a description can be written to the exact bytes the engine reads
// and any honest file can be read back into one.

struct TextureRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t transparentKey = -1;
    std::array<uint8_t, 768> palette{};  // (red, green, blue) per entry
    std::vector<uint8_t> pixels;         // width * height palette indices
};

struct MaterialRecord {
    int32_t id = 0;
    std::vector<int32_t> frames;  // texture indices
};

struct CornerRecord {
    double x = 0, y = 0, z = 0;
    double u = 0;
    double v = 0;  // stored negated: -v * height is the texel row
};

struct TileRecord {
    int32_t type = 2;
    int32_t material = 0;
    int32_t zoneId = 0;
    int32_t targetZoneId = 0;
    int32_t scrollDirection = 0;
    int32_t animation = -1;
    std::vector<CornerRecord> corners;  // 4 for every drawable tile
};

struct ZoneRecord {
    int32_t id = 0;
    std::vector<TileRecord> tiles;
};

struct CameraRecord {
    int32_t zone = 0;
    int32_t eyeHeight = 50;
    std::array<double, 3> position{};
    std::array<double, 3> direction{0, 0, 1};
};

struct LightZoneRecord {
    int32_t zoneId = 0;
    double ambientWeight = 1;
    double directionalWeight = 0;
    double pointWeight = 0;
    std::vector<std::array<double, 3>> lights;
};

struct SkyBoxRecord {
    int32_t skyZoneId = 0;
    std::array<int32_t, 6> materials{};  // Left, Front, Down, Top, Right, Back
};

struct AnimationRecord {
    int32_t id = 0;
    int32_t linkedIndex = -1;
    int32_t stepX = 0, stepY = 2, stepZ = 0;
    int32_t range = 128;
    int32_t mode = 2;
    int32_t active = 0;
};

struct SpriteRecord {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * (alpha, red, green, blue)
};

struct ParticleSystemRecord {
    int32_t zoneId = 0;
    int32_t type = 0;
    std::array<double, 3> origin{};
    std::vector<int32_t> sprites;
};

struct WorldDescription {
    static constexpr int32_t Magic = 721963;
    static constexpr int32_t Version = 1;

    int32_t magic = Magic;
    int32_t version = Version;
    std::vector<TextureRecord> textures;
    std::vector<MaterialRecord> materials;
    std::vector<ZoneRecord> zones;
    CameraRecord camera;
    std::vector<LightZoneRecord> lightZones;
    SkyBoxRecord skyBox;
    std::vector<AnimationRecord> animations;
    std::vector<SpriteRecord> sprites;
    std::vector<ParticleSystemRecord> systems;
    TextureRecord font;
    // Bytes after the font: the engine never reads them, but keeping them lets
    // a file read into a description be written back to the same bytes.
    std::vector<uint8_t> trailingBytes;
};

}  // namespace io
