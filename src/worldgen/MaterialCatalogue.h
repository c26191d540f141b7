#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"
#include "worldgen/RoomBuilder.h"

namespace io {

// The materials, sprites and sky of a world made from rooms. A texture is
// named by a built-in name (the demo world's generated textures: "brick",
// "wood", ...) or by a PNG file; each becomes one material the first time it
// is asked for, so rooms that share a texture share its material.
class MaterialCatalogue {
public:
    explicit MaterialCatalogue(WorldDescription& world) : world(world) {}

    // The surface of tile type `type` (1 floor, 2 wall) showing the texture.
    // Throws std::runtime_error for a texture checkTexture refuses.
    Surface surface(const std::string& texture, int32_t type);
    // The sprites of a built-in emitter type (2..7), added on first use.
    std::vector<int32_t> sprites(int32_t particleType);
    // The six sky faces (left, front, down, top, right, back), added on first use.
    std::array<int32_t, 6> sky();

    static bool isBuiltIn(const std::string& texture);
    // The built-in names, comma separated, for messages and help.
    static std::string builtInNames();
    // Empty when `texture` is a built-in name or a PNG that tiles can show
    // (width 32, 64, 128, 256 or 512, height 1..512, from its header);
    // otherwise what is wrong.
    static std::string checkTexture(const std::string& texture);

    // "ember", "fire", "fountain", "smoke", "fireflies", "orb": 2..7; -1 for anything else.
    static int32_t particleType(const std::string& name);
    static std::string particleNames();

private:
    WorldDescription& world;
    std::map<std::string, int32_t> materials;  // texture -> material index
    std::map<int32_t, std::vector<int32_t>> spritesOf;
    std::array<int32_t, 6> skyFaces{};
    bool skyMade = false;
};

}  // namespace io
