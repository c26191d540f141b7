#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "geometry/Matrix.h"
#include "lighting/LightManager.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

namespace {

// The world step per texel along the texture's columns (perU) and rows
// (perV), solved from the tile's corners 0, 1 and 3 and their texel
// coordinates. A mapping whose three texel positions are collinear leaves
// both zero, so every sample falls on corner 0.
struct TexelAxes {
    Vec perU;
    Vec perV;
};

TexelAxes texelAxes(const Vertex& c0, const Vertex& c1, const Vertex& c3, float width, float height)
{
    // Texel rows grow as v falls: the file stores v negated.
    const float u0 = c0.u * width;
    const float v0 = -c0.v * height;
    const float e1U = c1.u * width - u0;
    const float e1V = -c1.v * height - v0;
    const float e3U = c3.u * width - u0;
    const float e3V = -c3.v * height - v0;
    const float e1[3] = {c1.x - c0.x, c1.y - c0.y, c1.z - c0.z};
    const float e3[3] = {c3.x - c0.x, c3.y - c0.y, c3.z - c0.z};

    // Each world axis k is a linear function of (U, V); the plane through
    // (k, U, V) of the three corners has normal C, so dk/dU = -C.y / C.x.
    float perU[3] = {};
    float perV[3] = {};
    for (int k = 0; k < 3; ++k) {
        const Vec a(e1[k], e1U, e1V);
        const Vec b(e3[k], e3U, e3V);
        Vec c;
        Vec::cross(a, b, c);
        if (c.x != 0.0f) {
            perU[k] = -c.y / c.x;
            perV[k] = -c.z / c.x;
        }
    }
    return {Vec(perU[0], perU[1], perU[2]), Vec(perV[0], perV[1], perV[2])};
}

// Texel position of sample k: 0, then 15, 31, 47, ... so that on a size that
// is a multiple of 16 the last sample lies on the last texel.
float samplePosition(int k) { return k == 0 ? 0.0f : float(LightManager::sampleSpacing * k - 1); }

// A light value 0..1 as a sample byte, rounded. Only weights that break the
// 0..1 range (negative shares in the file) or non-finite positions can push
// it outside 0..255; it is held there rather than converted out of range.
uint8_t sampleByte(float value)
{
    const double scaled = double(value) * 255.0 + 0.5;
    if (!(scaled >= 0.0)) {
        return 0;
    }
    if (scaled >= 256.0) {
        return 255;
    }
    return uint8_t(int(scaled));
}

// One set-up light's value at a position: the distance in single precision,
// the squares summed z, y, then x.
float lightAt(const LightPoint& light, const Vec& position)
{
    const Vec& at = light.position;
    const float dz = position.z - at.z;
    const float dy = position.y - at.y;
    const float dx = position.x - at.x;
    return light.attenuation(std::sqrt((dz * dz + dy * dy) + dx * dx));
}

}  // namespace

int64_t LightManager::sampleCount(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > maxLitTextureSize || height > maxLitTextureSize) {
        return 0;
    }
    return int64_t(width / sampleSpacing + 1) * int64_t(height / sampleSpacing + 1);
}

// The tile's texture when its light can be sampled: a texture to show and a
// size of 1..512 texels each way, the most the 33 x 33 grid covers.
Texture* LightManager::sampledTexture(const Tile& tile)
{
    Texture* texture = MaterialManager::instance()->textureFor(tile.material);
    // Nothing is drawn without a texture, so there is nothing to light.
    if (!texture || texture->width < 1 || texture->height < 1) {
        return nullptr;
    }
    if (texture->width <= maxLitTextureSize && texture->height <= maxLitTextureSize) {
        return texture;
    }
    if (std::find(reportedTextures.begin(), reportedTextures.end(), texture) == reportedTextures.end()) {
        reportedTextures.push_back(texture);
        std::fprintf(stderr, "lighting: texture of %d x %d texels exceeds the %d x %d light-sample grid; its tiles get no point light\n",
                     texture->width, texture->height, maxLitTextureSize, maxLitTextureSize);
    }
    return nullptr;
}

// Samples the zone's point light on a grid in texel space, one sample per
// 16 texels, at world positions reached from corner 0 along unit texel axes.
// Only lights on the side the tile is seen from (behind its plane) count.
void LightManager::sampleTile(Tile& tile, LightZone& zone)
{
    SamplePlan plan;
    if (!planSamples(tile, zone, plan)) {
        return;
    }
    if (deferredSamples) {
        deferredSamples->push_back(std::move(plan));
        return;
    }
    takeSamples(plan);
}

// Every evaluation sets the lights up for the zone's cap; the set-up depends
// on the cap alone, so doing it once here leaves them as each would.
bool LightManager::planSamples(Tile& tile, LightZone& zone, SamplePlan& plan)
{
    plan.tile = &tile;
    plan.zone = &zone;
    plan.cap = zone.pointWeight;
    bool reached = false;
    for (const auto& light : zone.lights) {
        if (tile.classify(light->position) == Plane::Back) {
            light->setup(plan.cap, 200.0f);
            reached = true;
        }
    }
    // No light reaches the tile: the samples stay as they are and lit stays 0.
    if (!reached) {
        return false;
    }
    plan.texture = sampledTexture(tile);
    return plan.texture != nullptr;
}

// The samples' world positions first, then each light that reaches the tile
// added to every sample in the zone's order of lights: each sample's sum is
// formed in the same order as light by light at one sample, so the bytes are
// the same, and nothing is kept per light.
void LightManager::takeSamples(const SamplePlan& plan)
{
    Tile& tile = *plan.tile;
    const Texture* texture = plan.texture;
    const Vertex& corner = tile.vertices[0];
    TexelAxes axes = texelAxes(corner, tile.vertices[1], tile.vertices[3], float(texture->width),
                               float(texture->height));
    Vec normal;
    Vec::cross(axes.perV, axes.perU, normal);
    normal.normalize();
    axes.perU.normalize();
    axes.perV.normalize();
    Matrix toWorld;
    toWorld.setRows(axes.perU, axes.perV, normal);

    const int cols = texture->width / sampleSpacing + 1;
    const int rows = texture->height / sampleSpacing + 1;
    const int count = int(sampleCount(texture->width, texture->height));
    Vec positions[sampleGrid * sampleGrid];
    float totals[sampleGrid * sampleGrid] = {};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Vec offset(samplePosition(c), samplePosition(r), 0.0f);
            offset.transform(toWorld);
            Vec& position = positions[r * cols + c];
            position = Vec(corner.x, corner.y, corner.z);
            position.add(offset);
        }
    }
    for (const auto& light : plan.zone->lights) {
        if (tile.classify(light->position) != Plane::Back) {
            continue;
        }
        for (int i = 0; i < count; ++i) {
            totals[i] += lightAt(*light, positions[i]);
        }
    }
    std::fill(std::begin(tile.lightSamples), std::end(tile.lightSamples), uint8_t(0));
    bool anyLight = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float total = totals[r * cols + c];
            const uint8_t sample = sampleByte(total > plan.cap ? plan.cap : total);
            tile.lightSamples[c * sampleGrid + r] = sample;
            anyLight = anyLight || sample != 0;
        }
    }
    tile.lit = anyLight ? 1 : 0;
}

float LightManager::sumLights(const std::vector<LightPoint*>& lights, const Vec& position, float cap)
{
    for (LightPoint* light : lights) {
        light->setup(cap, 200.0f);
    }
    return sumSetUpLights(lights, position, cap);
}

float LightManager::sumSetUpLights(const std::vector<LightPoint*>& lights, const Vec& position, float cap)
{
    float total = 0.0f;
    for (const LightPoint* light : lights) {
        total += lightAt(*light, position);
    }
    return total > cap ? cap : total;
}

void LightManager::buildLightMap(Tile& tile)
{
    if (LightMap* map = addLightMap(tile)) {
        spreadSamples(tile, *map);
    }
}

LightMap* LightManager::addLightMap(Tile& tile)
{
    // Checked again: the material may show another frame by now, and the grid
    // must cover whatever size is mapped.
    const Texture* texture = sampledTexture(tile);
    if (!texture) {
        return nullptr;
    }
    const int width = texture->width;
    const int height = texture->height;
    const int64_t bytes = int64_t(width) * int64_t(height);
    if (lightMapBytes + bytes > maxLightMapBytes) {
        if (!budgetReported) {
            budgetReported = true;
            std::fprintf(stderr, "lighting: light maps reached %lld bytes; later tiles get no light map\n",
                         static_cast<long long>(lightMapBytes));
        }
        return nullptr;
    }
    std::unique_ptr<LightMap> map;
    try {
        map = std::make_unique<LightMap>(height, width, LightMap::ForOverwrite{});
    } catch (const std::bad_alloc&) {
        // Without memory for the map the tile is drawn with its brightness alone.
        return nullptr;
    }
    try {
        lightMaps.push_back(std::move(map));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    lightMapBytes += bytes;
    tile.lightMap = lightMaps.back().get();
    return tile.lightMap;
}

// Bilinear spread of the samples: texel (x, y) lies in the cell of samples
// (x/16, y/16) .. (x/16 + 1, y/16 + 1) with weights that add up to 256. Each
// of the four terms is rounded down on its own, as integer shifts.
void LightManager::spreadSamples(const Tile& tile, LightMap& map)
{
    const int width = map.width;
    const int height = map.height;
    const uint8_t* samples = tile.lightSamples;
    for (int y = 0; y < height; ++y) {
        const int r = y / sampleSpacing;
        const int fy = y % sampleSpacing;
        uint8_t* out = map.data.data() + size_t(y) * size_t(width);
        // Per cell of 16 texels the row weights are fixed; the products are
        // exact integers, so grouping them changes no value.
        for (int x0 = 0, c = 0; x0 < width; x0 += sampleSpacing, ++c) {
            const uint8_t* cell = samples + c * sampleGrid + r;
            const int left = cell[0] * (16 - fy);
            const int leftBelow = cell[1] * fy;
            const int right = cell[sampleGrid] * (16 - fy);
            const int rightBelow = cell[sampleGrid + 1] * fy;
            const int cellEnd = std::min(sampleSpacing, width - x0);
            for (int fx = 0; fx < cellEnd; ++fx) {
                const int value = ((left * (16 - fx)) >> 8) + ((leftBelow * (16 - fx)) >> 8) +
                                  ((right * fx) >> 8) + ((rightBelow * fx) >> 8);
                out[x0 + fx] = uint8_t(value);
            }
        }
    }
}
