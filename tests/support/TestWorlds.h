#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"

class Canvas3D;

namespace testworld {

// A texture whose palette entry i is (i, 255 - i, i / 2) and whose pixels
// make a pattern of palette indices 1..254 (never 0, the usual transparent key).
io::TextureRecord texture(int32_t width, int32_t height, int32_t transparentKey = -1);
// An ARGB sprite with alpha 255 and a colour per texel.
io::SpriteRecord sprite(int32_t width, int32_t height);
// A font sheet big enough for every glyph, palette 0 transparent.
io::TextureRecord font();

// A tile from four corners (in polygon order, as the file stores them): corner
// 0 shows texel (0, 0), the edge to corner 1 runs along the texture's columns
// and the edge to corner 3 along its rows, one texel per unit.
io::TileRecord tile(int32_t type, int32_t material, int32_t zoneId, const std::array<std::array<double, 3>, 4>& corners);

// A tile seen from its inside: corner 0 is its top-left as the viewer sees
// it, `right` runs along the texture's columns and `down` along its rows, so
// the normal points away from the viewer.
io::TileRecord quad(int32_t type, int32_t material, int32_t zoneId, const std::array<double, 3>& corner0,
                    const std::array<double, 3>& right, const std::array<double, 3>& down);

// Every section non-empty: textures, materials, two zones with a portal pair,
// camera, lights, sky, animations, sprites, particle systems, font.
io::WorldDescription everySection();
// Zero counts everywhere, a camera, a sky record and a font.
io::WorldDescription minimal();

// Writes bytes to a fresh file in the test's temporary folder.
std::string writeTemp(const std::vector<uint8_t>& bytes, const std::string& name);
std::string writeTemp(const io::WorldDescription& world, const std::string& name);

// The engine for one test: created on construction, destroyed with every
// manager on destruction.
class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    Canvas3D& canvas() { return *canvasPointer; }

private:
    Canvas3D* canvasPointer;
};

struct LoadOutcome {
    bool loaded = false;
    std::string stdoutText;
};
// Loads through the engine's loader only (no post-load passes), capturing stdout.
LoadOutcome loadCapturingStdout(const std::string& path);

}  // namespace testworld
