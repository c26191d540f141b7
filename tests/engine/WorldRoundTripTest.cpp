// A world written by the writer loads back to the same objects, and the
// loaded objects written again give the original bytes.
#include <gtest/gtest.h>

#include "effects/PartikelManager.h"
#include "effects/SkyBox.h"
#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "render/TextMapper.h"
#include "support/TestWorlds.h"
#include "world/AnimationManager.h"
#include "world/MaterialManager.h"
#include "worldfile/WorldWriter.h"

namespace {

// Rebuilds the record that a loaded texture would be written from. The palette is copied into
// storage the record already has, so the two palettes must agree in size, while the pixel vector
// takes its length from the texture. The font goes through this overload too.
io::TextureRecord describe(const Texture& texture)
{
    io::TextureRecord record;
    record.width = texture.width;
    record.height = texture.height;
    record.transparentKey = texture.transparentKey;
    std::copy(texture.palette.begin(), texture.palette.end(), record.palette.begin());
    record.pixels.assign(texture.pixels.begin(), texture.pixels.end());
    return record;
}

// Corners are appended in vertex order, because the writer's output is compared byte for byte and
// a reordered corner would count as a difference.
io::TileRecord describe(const Tile& tile)
{
    // The initialiser is positional: its order has to follow the member order of TileRecord, and
    // the empty braces leave the corner list to be filled below.
    io::TileRecord record{tile.type, tile.material, tile.zoneId, tile.targetZoneId, tile.scrollDirection,
                          tile.animation, {}};
    for (int i = 0; i < Tile::Corners; ++i) {
        const Vertex& v = tile.vertices[size_t(i)];
        record.corners.push_back({v.x, v.y, v.z, v.u, v.v});
    }
    return record;
}

// Appends to the lists in the order the managers hold them, so the description passed in must
// start with these lists empty. Sorting or skipping entries here would change the rewritten bytes.
void describeMaterialsAndZones(io::WorldDescription& w)
{
    for (const auto& texture : MaterialManager::instance()->textures) {
        w.textures.push_back(describe(*texture));
    }
    for (const auto& material : MaterialManager::instance()->materials) {
        w.materials.push_back({material->id, material->frames});
    }
    for (const auto& zone : Map::instance()->zones) {
        io::ZoneRecord record{zone->id, {}};
        for (const auto& tile : zone->tiles) {
            record.tiles.push_back(describe(*tile));
        }
        w.zones.push_back(record);
    }
}

void describeCameraAndLights(io::WorldDescription& w)
{
    const Camera& camera = *Camera::instance();
    const Vec& p = camera.getPosition();
    const Vec& d = camera.getDirection();
    w.camera = {camera.getZone(), camera.eyeHeight, {p.x, p.y, p.z}, {d.x, d.y, d.z}};
    for (const auto& zone : LightManager::instance()->zones) {
        // These are the weights as the engine keeps them after loading. Weights of 2, 1 and 3
        // would come back as 1/3, 1/6 and 1/2, and so would not reproduce their file.
        io::LightZoneRecord record{zone->id, zone->ambientWeight, zone->directionalWeight, zone->pointWeight, {}};
        for (const auto& light : zone->lights) {
            record.lights.push_back({light->position.x, light->position.y, light->position.z});
        }
        w.lightZones.push_back(record);
    }
}

void describeEffects(io::WorldDescription& w)
{
    SkyBox& sky = *SkyBox::instance();
    w.skyBox.skyZoneId = sky.skyZone;
    for (int slot = 0; slot < SkyBox::Faces; ++slot) {
        // Assigned by slot, not appended, so the material list must already have room for every
        // face.
        w.skyBox.materials[size_t(slot)] = sky.tile(slot).material;
    }
    for (const auto& a : AnimationManager::instance()->animations) {
        // The casts are needed because braces reject a narrowing conversion to int32_t. They drop
        // any fraction, so only whole steps survive the trip.
        w.animations.push_back({a->id, a->linkedIndex, int32_t(a->step.x), int32_t(a->step.y), int32_t(a->step.z),
                                a->range, a->mode, a->active});
    }
    for (const auto& sprite : PartikelManager::instance()->sprites) {
        w.sprites.push_back({sprite->width, sprite->height, {sprite->pixels.begin(), sprite->pixels.end()}});
    }
    for (const auto& system : PartikelManager::instance()->systems) {
        io::ParticleSystemRecord record{system->zoneId, system->type,
                                        {system->origin.x, system->origin.y, system->origin.z}, {}};
        // The indices are a plain array with a separate count, so the count alone marks where the
        // copy ends.
        record.sprites.assign(system->spriteIndices, system->spriteIndices + system->spriteCount);
        w.systems.push_back(record);
    }
    w.font = describe(TextMapper::instance()->font);
}

// What the loaded managers hold, as a description.
io::WorldDescription describeLoaded()
{
    // The three calls fill separate members, so their order is free. All of them read the shared
    // manager instances, so a world must have been loaded first.
    io::WorldDescription w;
    describeMaterialsAndZones(w);
    describeCameraAndLights(w);
    describeEffects(w);
    return w;
}

TEST(WorldRoundTrip, LoadedObjectsWriteTheOriginalBytes)
{
    // Values are exact in single precision and the light weights already
    // sum to 1, so nothing the engine narrows or normalises changes them.
    const io::WorldDescription world = testworld::everySection();
    const std::vector<uint8_t> bytes = io::writeWorld(world);
    testworld::EngineSession session;
    // A failed load ends the test here, before the managers are read. The temporary path string
    // lives until the full expression ends, long enough for the c_str() pointer.
    ASSERT_TRUE(session.canvas().engine->loadWorld(testworld::writeTemp(bytes, "roundtrip.dat").c_str()));
    EXPECT_EQ(io::writeWorld(describeLoaded()), bytes);
}

// Where the byte comparison only shows that something differs, these checks name the field that
// was lost or misplaced.
TEST(WorldRoundTrip, LoadedFieldsMatchTheDescription)
{
    const io::WorldDescription world = testworld::everySection();
    testworld::EngineSession session;
    ASSERT_TRUE(session.canvas().engine->loadWorld(testworld::writeTemp(world, "fields.dat").c_str()));
    const io::WorldDescription loaded = describeLoaded();
    // Fatal on mismatch, since the checks below index into the zones.
    ASSERT_EQ(loaded.zones.size(), world.zones.size());
    EXPECT_EQ(loaded.zones[0].tiles[1].targetZoneId, 2);
    // This is an animation's id, not its position: the animation with id 7 is entry 0 of the list.
    EXPECT_EQ(loaded.zones[0].tiles[1].animation, 7);
    EXPECT_EQ(loaded.zones[1].tiles[0].corners[2].z, 164.0);
    // The descending frames show that the order is kept. The outer parentheses stop the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(loaded.materials[1].frames, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(loaded.textures[1].transparentKey, 0);
    EXPECT_EQ(loaded.camera.position[1], 32.0);
    EXPECT_EQ(loaded.lightZones[0].lights.size(), 2u);
    EXPECT_EQ(loaded.skyBox.skyZoneId, 2);
    EXPECT_EQ(loaded.animations[0].linkedIndex, 1);
    EXPECT_EQ(loaded.sprites[1].height, 3);
    EXPECT_EQ(loaded.systems[1].sprites, (std::vector<int32_t>{1}));
    EXPECT_EQ(loaded.font.width, world.font.width);
}

}  // namespace
