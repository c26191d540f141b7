#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "platform/Clock.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

// A world built in code for the lighting tests: textures and one-frame
// materials put straight into the material lists, square tiles in the plane
// z = 0 facing +z (so seen, and lit, from z < 0), and a fresh light manager
// for every test.
class LightingWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        MaterialManager::instance()->clear();
        delete LightManager::instance();
    }
    void TearDown() override
    {
        delete LightManager::instance();
        MaterialManager::instance()->clear();
    }

    LightManager& lights() { return *LightManager::instance(); }

    // A complete texture of width x height texels, shown by a new material;
    // returns the material's index.
    static int32_t addMaterial(int32_t width, int32_t height)
    {
        MaterialManager* materials = MaterialManager::instance();
        auto texture = std::make_unique<Texture>();
        texture->allocate(width, height, Image::Palettised);
        texture->complete = true;
        materials->textures.push_back(std::move(texture));
        auto material = std::make_unique<Material>();
        material->frames.push_back(int32_t(materials->textures.size() - 1));
        materials->materials.push_back(std::move(material));
        return int32_t(materials->materials.size() - 1);
    }

    // Corner 0 at the origin, corner 1 along +x, corner 3 along -y, spanning
    // the texture once: texel (U, V) sits at world (U, -V, 0) times scale.
    static std::unique_ptr<Tile> squareTile(int32_t material, int32_t zoneId, float side, float scale = 1.0f)
    {
        auto tile = std::make_unique<Tile>();
        tile->material = material;
        tile->zoneId = zoneId;
        const float s = side * scale;
        const float corners[4][5] = {{0, 0, 0, 0, 0}, {s, 0, 0, 1, 0}, {s, -s, 0, 1, -1}, {0, -s, 0, 0, -1}};
        for (int i = 0; i < 4; ++i) {
            tile->vertices[size_t(i)].set(corners[i][0], corners[i][1], corners[i][2]);
            tile->vertices[size_t(i)].setTexCoord(corners[i][3], corners[i][4]);
        }
        tile->vertices[4].assign(tile->vertices[0]);
        tile->fromPoints(tile->vertices[0], tile->vertices[2], tile->vertices[1]);
        tile->resetVertices();
        return tile;
    }

    static uint8_t sample(const Tile& tile, int c, int r) { return tile.lightSamples[c * 33 + r]; }

    platform::ScopedVirtualClock clock;
};
