#include "world/MaterialManager.h"

#include <cstdio>
#include <new>

#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
MaterialManager* single = nullptr;
}

MaterialManager* MaterialManager::instance()
{
    if (!single) {
        single = new MaterialManager();
    }
    return single;
}

MaterialManager::~MaterialManager()
{
    clear();
    if (single == this) {
        single = nullptr;
    }
}

// Every record is appended, also one whose own read failed, so list positions
// stay file positions. A count that cannot be read, or a corrupt one, ends the
// section with "EOF".
void MaterialManager::readFrom(DataInputStream& in)
{
    try {
        const int32_t textureCount = in.readInt();
        if (textureCount > maxRecordCount) {
            failPastRecordLimit(in, "textures section: the world", textureCount, Texture::minRecordBytes, "textures",
                                "a world", "texture count " + std::to_string(textureCount));
        }
        for (int32_t i = 0; i < textureCount; ++i) {
            if (appendRecordsPastTheEnd(in, textures, textureCount - i)) {
                break;
            }
            textures.push_back(std::make_unique<Texture>());
            textures.back()->readFrom(in);
        }
        const int32_t materialCount = in.readInt();
        if (materialCount > maxRecordCount) {
            failPastRecordLimit(in, "materials section: the world", materialCount, Material::minRecordBytes,
                                "materials", "a world", "material count " + std::to_string(materialCount));
        }
        for (int32_t i = 0; i < materialCount; ++i) {
            if (appendRecordsPastTheEnd(in, materials, materialCount - i)) {
                break;
            }
            materials.push_back(std::make_unique<Material>());
            materials.back()->readFrom(in);
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}

// Null means "draw nothing": every index in a world file is untrusted, and a
// texture cut short has a size its storage does not back.
Texture* MaterialManager::textureFor(int32_t material)
{
    if (material < 0 || size_t(material) >= materials.size()) {
        return nullptr;
    }
    return textureOfFrame(materials[size_t(material)]->currentFrame());
}

// Only a material that changes frames reads the clock and moves on when
// asked; for every other the answer is fixed, whoever asks.
bool MaterialManager::steadyTexture(int32_t material, Texture*& texture) const
{
    texture = nullptr;
    if (material < 0 || size_t(material) >= materials.size()) {
        return true;
    }
    const std::vector<int32_t>& frames = materials[size_t(material)]->frames;
    if (frames.size() > 1) {
        return false;
    }
    if (!frames.empty()) {
        texture = textureOfFrame(frames[0]);
    }
    return true;
}

Texture* MaterialManager::textureOfFrame(int32_t frame) const
{
    if (frame < 0 || size_t(frame) >= textures.size()) {
        return nullptr;
    }
    Texture* texture = textures[size_t(frame)].get();
    if (!texture->complete || !texture->hasPixels()) {
        return nullptr;
    }
    return texture;
}

void MaterialManager::clear()
{
    textures.clear();
    materials.clear();
}
