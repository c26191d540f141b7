#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/Material.h"
#include "world/Texture.h"

class DataInputStream;

// The texture and material lists of the world file, named by position.
class MaterialManager {
public:
    static MaterialManager* instance();
    virtual ~MaterialManager();

    // Section 1: textures, then materials.
    void readFrom(DataInputStream& in);
    // The texture material m shows now, or null when there is nothing to draw:
    // m outside the list, a material without frames, a frame naming no
    // texture, or a texture whose pixels were never read.
    Texture* textureFor(int32_t material);
    // True when material m shows one texture whatever the time (it has one
    // frame or none): `texture` is then what textureFor gives, found without
    // the clock or any change, so on any thread.
    bool steadyTexture(int32_t material, Texture*& texture) const;
    void clear();

    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Material>> materials;

private:
    MaterialManager() = default;
    // The texture of a frame index, or null when it names none that can be drawn.
    Texture* textureOfFrame(int32_t frame) const;
};
