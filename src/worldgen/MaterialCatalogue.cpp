/*
 * Adds textures, materials, sprites and sky faces to a WorldDescription when they are first asked
 * for, and returns their indices. surface, sprites and sky each remember what they made, so a
 * repeated request adds nothing. The indices are positions in the world's vectors: other code may
 * append to these, but removing or reordering entries would break the ones handed out. The static
 * methods need no world and serve to check names before anything is built.
 */
#include "worldgen/MaterialCatalogue.h"

#include <functional>
#include <stdexcept>

#include "picture/Png.h"
#include "worldgen/TextureGenerator.h"
#include "worldjson/WorldJson.h"

namespace io {

namespace {

using Frames = std::vector<TextureRecord>;

// Pairs a name with a function that makes its frames, so that looking up or listing names
// generates no pixels.
struct BuiltIn {
    const char* name;
    std::function<Frames()> make;
};

// The demo world's textures, by the names the legend and the rooms use.
const std::vector<BuiltIn>& builtIns()
{
    // Built on the first call and kept until the program ends, which is why findBuiltIn can return
    // pointers into it.
    static const std::vector<BuiltIn> list = {
        {"brick", [] { return Frames{TextureGenerator::brick(128)}; }},
        {"wood", [] { return Frames{TextureGenerator::woodFloor(128)}; }},
        {"plaster", [] { return Frames{TextureGenerator::plaster(128)}; }},
        {"stone", [] { return Frames{TextureGenerator::stone(128, 2)}; }},
        {"cobbles", [] { return Frames{TextureGenerator::stone(64, 1)}; }},
        {"tiles", [] { return Frames{TextureGenerator::floorTiles(128)}; }},
        {"metal", [] { return Frames{TextureGenerator::metalDoor(64, 128)}; }},
        {"water", [] { return Frames{TextureGenerator::water(128)}; }},
        {"grass", [] { return Frames{TextureGenerator::grass(256)}; }},
        {"lava",
         [] {
             Frames frames;
             // Lava is the entry with several frames; surface puts all four into one material.
             for (int f = 0; f < 4; ++f) frames.push_back(TextureGenerator::lava(64, f, 4));
             return frames;
         }},
        {"conveyor", [] { return Frames{TextureGenerator::conveyor(64)}; }},
        {"crate", [] { return Frames{TextureGenerator::crate(64)}; }},
    };
    return list;
}

const BuiltIn* findBuiltIn(const std::string& name)
{
    for (const BuiltIn& b : builtIns()) {
        if (name == b.name) return &b;
    }
    return nullptr;
}

// The position in this list gives the type number: "ember" is 0 + 2 = 2 and "orb" is 5 + 2 = 7.
// The switch in sprites uses the same numbers, so reordering the names would give emitters the
// wrong sprites.
constexpr const char* ParticleNames[] = {"ember", "fire", "fountain", "smoke", "fireflies", "orb"};
constexpr int32_t FirstParticleType = 2;

bool isTileWidth(int32_t width)
{
    return width == 32 || width == 64 || width == 128 || width == 256 || width == 512;
}

// A PNG as a tile texture, without a transparent colour.
TextureRecord textureFromPng(const std::string& path) { return textureFromPicture(readPng(path, PngRead::KeepIndexed), -1); }

std::string sizeProblem(int32_t width, int32_t height)
{
    // The text starts with "is" because checkTexture puts the file name in front. Width is tested
    // first, so a 100 x 600 picture is refused for its width.
    if (!isTileWidth(width)) {
        return "is " + std::to_string(width) + " x " + std::to_string(height) +
               "; tiles need a width of 32, 64, 128, 256 or 512";
    }
    if (height < 1 || height > 512) {
        return "is " + std::to_string(width) + " x " + std::to_string(height) + "; tiles need a height of 1..512";
    }
    return {};
}

}  // namespace

bool MaterialCatalogue::isBuiltIn(const std::string& texture) { return findBuiltIn(texture) != nullptr; }

std::string MaterialCatalogue::builtInNames()
{
    std::string names;
    for (const BuiltIn& b : builtIns()) names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names;
}

std::string MaterialCatalogue::checkTexture(const std::string& texture)
{
    if (isBuiltIn(texture)) return {};
    // The length test keeps size() - 4 from wrapping below zero and refuses a bare ".png". The
    // comparison is case-sensitive, so "a.PNG" does not count as a PNG name.
    const bool png = texture.size() > 4 && texture.compare(texture.size() - 4, 4, ".png") == 0;
    if (!png) {
        return "\"" + texture + "\" is neither a built-in texture (" + builtInNames() + ") nor a .png file";
    }
    try {
        // The header alone: every room naming a picture checks it, and the
        // picture itself is read once, by the first surface that shows it.
        const PngSize t = readPngSize(texture);
        const std::string problem = sizeProblem(t.width, t.height);
        return problem.empty() ? problem : texture + " " + problem;
    } catch (const PngError& e) {
        return e.what();
    }
}

// Looks the texture up by its exact string and builds the material on a miss. The tile type is not
// part of the key, so a floor and a wall with the same texture share one material and differ only
// in the returned Surface.
Surface MaterialCatalogue::surface(const std::string& texture, int32_t type)
{
    auto known = materials.find(texture);
    if (known == materials.end()) {
        const std::string problem = checkTexture(texture);
        if (!problem.empty()) throw std::runtime_error(problem);
        const BuiltIn* builtIn = findBuiltIn(texture);
        const Frames frames = builtIn ? builtIn->make() : Frames{textureFromPng(texture)};
        MaterialRecord m;
        for (const TextureRecord& t : frames) {
            // The index is the size before the push: if the world holds 5 textures, the lava
            // frames become 5, 6, 7 and 8.
            m.frames.push_back(int32_t(world.textures.size()));
            world.textures.push_back(t);
        }
        m.id = int32_t(world.materials.size()) + 1;
        // Has to come before the push below, while the size is still the new material's index; the
        // id above is that index plus 1.
        known = materials.emplace(texture, int32_t(world.materials.size())).first;
        world.materials.push_back(std::move(m));
    }
    // Taken after the last push, since growing the vector could leave the reference dangling. The
    // first frame's size stands for the whole material.
    const TextureRecord& first = world.textures[size_t(world.materials[size_t(known->second)].frames.front())];
    Surface s;
    s.material = known->second;
    s.textureWidth = first.width;
    s.textureHeight = first.height;
    s.type = type;
    return s;
}

std::vector<int32_t> MaterialCatalogue::sprites(int32_t particleType)
{
    auto known = spritesOf.find(particleType);
    if (known != spritesOf.end()) return known->second;
    std::vector<SpriteRecord> made;
    switch (particleType) {
        case 2: made = {TextureGenerator::emberSprite()}; break;
        case 4: made = {TextureGenerator::dropletSprite()}; break;
        case 5: made = {TextureGenerator::smokeSprite()}; break;
        case 6: made = {TextureGenerator::fireflySprite()}; break;
        case 3:
        case 7:
            // Four frames of flame or of a pulsing orb.
            for (int f = 0; f < 4; ++f) {
                made.push_back(particleType == 3 ? TextureGenerator::fireSprite(f) : TextureGenerator::orbSprite(f));
            }
            break;
        // An unknown type yields an empty list, which is remembered like the others.
        default: break;
    }
    std::vector<int32_t> indices;
    for (SpriteRecord& s : made) {
        indices.push_back(int32_t(world.sprites.size()));
        world.sprites.push_back(std::move(s));
    }
    spritesOf.emplace(particleType, indices);
    return indices;
}

std::array<int32_t, 6> MaterialCatalogue::sky()
{
    // The flag is needed because skyFaces starts as zeros, and 0 is a valid material index.
    if (!skyMade) {
        for (int slot = 0; slot < 6; ++slot) {
            skyFaces[size_t(slot)] = int32_t(world.materials.size());
            // Both sizes are read before anything is added, so the record points at the texture
            // pushed next. The loop order fixes which face each returned slot holds.
            world.materials.push_back({int32_t(world.materials.size()) + 1, {int32_t(world.textures.size())}});
            world.textures.push_back(TextureGenerator::skyFace(slot, 512));
        }
        skyMade = true;
    }
    return skyFaces;
}

int32_t MaterialCatalogue::particleType(const std::string& name)
{
    for (size_t i = 0; i < std::size(ParticleNames); ++i) {
        if (name == ParticleNames[i]) return FirstParticleType + int32_t(i);
    }
    return -1;
}

std::string MaterialCatalogue::particleNames()
{
    std::string names;
    for (const char* n : ParticleNames) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

}  // namespace io
