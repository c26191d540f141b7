/*
 * Looks the requested kind up in a table of generators, makes the texture at the chosen size and
 * writes it as an indexed PNG. The size is settled before the kind, so when both are wrong the
 * size is what gets reported.
 */
#include "TextureCommand.h"

#include <stdexcept>

#include "picture/Png.h"
#include "worldgen/TextureGenerator.h"

namespace {

struct Kind {
    const char* name;
    // A plain function pointer, so a lambda in the table cannot capture; the second argument of
    // stone is therefore fixed inside each lambda.
    io::TextureRecord (*make)(int size);
};

// The row order is also the order of names in the unknown-kind message. textureHelp spells the
// kinds out separately, so a new row needs a change there too.
const Kind kinds[] = {
    {"brick", io::TextureGenerator::brick},
    {"wood", io::TextureGenerator::woodFloor},
    {"plaster", io::TextureGenerator::plaster},
    // The same stones as the legend's and the rooms' "stone" and "cobbles".
    {"stone", [](int size) { return io::TextureGenerator::stone(size, 2); }},
    {"cobbles", [](int size) { return io::TextureGenerator::stone(size, 1); }},
    {"tiles", io::TextureGenerator::floorTiles},
    {"grass", io::TextureGenerator::grass},
    {"water", io::TextureGenerator::water},
    {"crate", io::TextureGenerator::crate},
};

}  // namespace

const char* const textureHelp =
    "Writes one of the built-in generated textures as an indexed PNG of N x N\n"
    "texels (default 64; 32, 64, 128, 256 or 512), ready for a world's \"textures\".\n"
    "KIND: brick, wood, plaster, stone, cobbles, tiles, grass, water, crate.";

int runTexture(const CommandArguments& arguments)
{
    int size = 64;
    if (arguments.has("size")) {
        const std::string& text = arguments.options.at("size");
        // Compared as text, not as a number: "064" matches nothing, becomes 0 and is refused
        // below.
        size = text == "32" ? 32 : text == "64" ? 64 : text == "128" ? 128 : text == "256" ? 256 : text == "512" ? 512 : 0;
        if (size == 0) {
            throw UsageError{"--size is 32, 64, 128, 256 or 512, not \"" + text + "\""};
        }
    }
    for (const Kind& kind : kinds) {
        if (arguments.inputs[0] == kind.name) {
            const io::TextureRecord t = kind.make(size);
            io::writeIndexedPng(arguments.output, t.width, t.height, t.palette, t.pixels, t.transparentKey);
            return 0;
        }
    }
    // Reached only when no row matched; the names are joined as "brick, wood, plaster" and so on.
    std::string names;
    for (const Kind& kind : kinds) {
        names += (names.empty() ? "" : ", ") + std::string(kind.name);
    }
    throw UsageError{"no texture kind \"" + arguments.inputs[0] + "\"; the kinds are " + names};
}
