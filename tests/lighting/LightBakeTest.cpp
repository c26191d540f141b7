#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LightingWorld.h"
#include "platform/Clock.h"

namespace {

using LightBake = LightingWorld;

// Weights (0.5, 0, 0.5) and one light 30 units in front of the middle of a
// 64 x 64 tile: within 50 units a light is worth the full share 0.5, so those
// samples are int(0.5 * 255 + 0.5) = 128.
TEST_F(LightBake, LightInFrontOfTheMiddleGivesFullShareSamples)
{
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, -30.0f);
    auto tile = squareTile(material, 1, 64.0f);

    lights().prepareTile(*tile);
    EXPECT_EQ(tile->ambientLight, 0.5f);
    EXPECT_EQ(tile->directionalLight, 0.0f);
    ASSERT_EQ(tile->lit, 1);
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(sample(*tile, c, r), 128) << c << "," << r;
        }
    }
    // Corner samples lie beyond 50 units: distance^2 = 31^2 + 31^2 + 30^2 (or
    // 32^2 + 32^2 + 30^2 at corner 0), 1 / (q d^2 + e) with q = 0.000213333
    // and e = 1.466667 gives 0.4834 (123) and 0.4772 (122).
    EXPECT_EQ(sample(*tile, 0, 0), 122);
    EXPECT_EQ(sample(*tile, 4, 4), 123);
    EXPECT_EQ(sample(*tile, 5, 0), 0) << "outside the 5 x 5 grid of a 64-texel texture";

    lights().buildLightMap(*tile);
    ASSERT_NE(tile->lightMap, nullptr);
    ASSERT_EQ(lights().lightMaps.size(), 1u);
    EXPECT_EQ(tile->lightMap, lights().lightMaps[0].get());
    EXPECT_EQ(tile->lightMap->width, 64);
    EXPECT_EQ(tile->lightMap->height, 64);
    EXPECT_EQ(tile->lightMap->size, 64 * 64);
    // Between four samples of 128 each term 128 * w >> 8 drops up to a half.
    const auto& data = tile->lightMap->data;
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            const int value = data[size_t(y * 64 + x)];
            EXPECT_GE(value, 126) << x << "," << y;
            EXPECT_LE(value, 128) << x << "," << y;
        }
    }
    EXPECT_EQ(data[16 * 64 + 16], 128);
    // fx = fy = 1: 225 * 128 >> 8 = 112, 15 * 128 >> 8 = 7 twice, 1 * 128 >> 8 = 0.
    EXPECT_EQ(data[17 * 64 + 17], 126);
}

// Lights the tile is not seen from add nothing: one on the normal's side
// (classify 1) and one exactly on the plane (classify 2).
class LightBakeHiddenLight : public LightingWorld, public ::testing::WithParamInterface<float> {};

TEST_P(LightBakeHiddenLight, GivesNoSamplesAndNoLightMap)
{
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, GetParam());
    auto tile = squareTile(material, 1, 64.0f);
    std::fill(std::begin(tile->lightSamples), std::end(tile->lightSamples), uint8_t(0xAB));

    lights().prepareTile(*tile);
    EXPECT_EQ(tile->lit, 0);
    EXPECT_TRUE(std::all_of(std::begin(tile->lightSamples), std::end(tile->lightSamples),
                            [](uint8_t s) { return s == 0xAB; }))
        << "samples are left as they are";

    Map& map = *Map::instance();
    map.clear();
    map.zones.push_back(std::make_unique<Zone>());
    map.zones[0]->id = 1;
    map.zones[0]->tiles.push_back(std::move(tile));
    ::testing::internal::CaptureStderr();
    map.initTileLighting();
    map.calcLightMap();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.zones[0]->tiles[0]->lit, 0);
    EXPECT_EQ(map.zones[0]->tiles[0]->lightMap, nullptr);
    EXPECT_TRUE(lights().lightMaps.empty());
    map.clear();
}

INSTANTIATE_TEST_SUITE_P(Sides, LightBakeHiddenLight, ::testing::Values(30.0f, 0.0f),
                         [](const auto& info) { return std::string(info.param > 0 ? "NormalSide" : "OnThePlane"); });

// Sample k sits at texel 0, 15, 31, 47, 63 along either axis, one world unit
// per texel step whatever the tile's size. A light 49.5 units to one side of
// that texel (1 unit off the plane) is within 50 of it (sample 128), but 50.5
// from the texel one step further away (sample 127), so only the exact
// position passes from both sides.
struct ColumnCase {
    bool alongRows;   // false: sample (k, 0) along U; true: sample (0, k) along V
    int k;
    float side;       // -1 or +1
    float scale;      // world units per texel of the tile's mapping
};

class LightBakeSamplePosition : public LightingWorld, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(LightBakeSamplePosition, SampleFallsOnItsTexel)
{
    const ColumnCase& p = GetParam();
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    const float texel = p.k == 0 ? 0.0f : float(16 * p.k - 1);
    const float along = texel + p.side * 49.5f;
    if (p.alongRows) {
        zone->addLight(0.0f, -along, -1.0f);
    } else {
        zone->addLight(along, 0.0f, -1.0f);
    }
    auto tile = squareTile(material, 1, 64.0f, p.scale);

    lights().prepareTile(*tile);
    const int c = p.alongRows ? 0 : p.k;
    const int r = p.alongRows ? p.k : 0;
    EXPECT_EQ(sample(*tile, c, r), 128);
    // Two samples further away along the same axis the light is well past 50.
    const int far = p.k + (p.side < 0 ? 2 : -2);
    if (far >= 0 && far <= 4) {
        EXPECT_LT(sample(*tile, p.alongRows ? 0 : far, p.alongRows ? far : 0), 128);
    }
}

std::vector<ColumnCase> columnCases()
{
    std::vector<ColumnCase> cases;
    for (bool alongRows : {false, true}) {
        for (int k = 0; k <= 4; ++k) {
            for (float side : {-1.0f, 1.0f}) {
                cases.push_back({alongRows, k, side, 1.0f});
            }
        }
    }
    cases.push_back({false, 3, -1.0f, 2.0f});
    cases.push_back({true, 2, 1.0f, 2.0f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Grid, LightBakeSamplePosition, ::testing::ValuesIn(columnCases()), [](const auto& info) {
    const ColumnCase& p = info.param;
    return std::string(p.alongRows ? "Row" : "Column") + std::to_string(p.k) + (p.side < 0 ? "FromBefore" : "FromAfter") +
           (p.scale == 1.0f ? "" : "ScaledTile");
});

// Two lights side by side would give 0.5 + 0.5 near them; the sum is cut at
// the zone's point share, so no sample exceeds 0.5 * 255 + 0.5 = 128. Away
// from them the two together still pass 0.5, so every sample is 128.
TEST_F(LightBake, SumIsCappedAtThePointShare)
{
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, -30.0f);
    zone->addLight(33.0f, -32.0f, -30.0f);
    auto tile = squareTile(material, 1, 64.0f);
    lights().prepareTile(*tile);
    for (int c = 0; c <= 4; ++c) {
        for (int r = 0; r <= 4; ++r) {
            EXPECT_EQ(sample(*tile, c, r), 128) << c << "," << r;
        }
    }

    std::vector<LightPoint*> both{zone->lights[0].get(), zone->lights[1].get()};
    EXPECT_EQ(lights().sumLights(both, Vec(32.0f, -32.0f, 0.0f), 0.5f), 0.5f);
    // Each light is set up for the cap and range 200 by the sum itself.
    EXPECT_EQ(zone->lights[0]->nearValue, 0.5f);
    EXPECT_EQ(zone->lights[0]->range, 200.0f);
    // Far away the sum stays below the cap: 2 * 0.1 at 200 units.
    std::vector<LightPoint*> one{zone->lights[0].get()};
    EXPECT_NEAR(lights().sumLights(one, Vec(32.0f, -32.0f, 170.0f), 0.5f), 0.1f, 1e-6f);
}

// Point light never reaches 0: at share 0.5 a light 1500 units away still
// gives 1 / (q 1500^2 + e) * 255 + 0.5 = 1.03 -> 1; at 1600 it is 0.98 -> 0.
struct FarCase {
    float distance;
    uint8_t sample;
};

class LightBakeFarLight : public LightingWorld, public ::testing::WithParamInterface<FarCase> {};

TEST_P(LightBakeFarLight, DecidesLitByTheRoundedSample)
{
    const int32_t material = addMaterial(16, 16);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(0.0f, 0.0f, -GetParam().distance);
    auto tile = squareTile(material, 1, 16.0f);
    lights().prepareTile(*tile);
    EXPECT_EQ(sample(*tile, 0, 0), GetParam().sample);
    EXPECT_EQ(tile->lit, GetParam().sample != 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, LightBakeFarLight, ::testing::Values(FarCase{1500.0f, 1}, FarCase{1600.0f, 0}));

// Directional light is the share times how squarely the normal faces
// (1, 1, 0.5) / 1.5: a tile facing +z gets 0.5 * (0.5 / 1.5).
TEST_F(LightBake, DirectionalLightFollowsTheNormal)
{
    const int32_t material = addMaterial(64, 64);
    lights().getZone(1)->setWeights(0.5f, 0.5f, 0.0f);
    auto tile = squareTile(material, 1, 64.0f);
    lights().prepareTile(*tile);
    EXPECT_FLOAT_EQ(tile->ambientLight, 0.5f);
    EXPECT_NEAR(tile->directionalLight, 0.5f / 3.0f, 1e-6f);
    EXPECT_EQ(tile->lit, 0);

    tile->normal.set(0.0f, 0.0f, -1.0f);
    lights().prepareTile(*tile);
    EXPECT_EQ(tile->directionalLight, 0.0f) << "facing away";

    tile->normal.assign(lights().getZone(1)->direction);
    lights().prepareTile(*tile);
    EXPECT_LE(tile->directionalLight, 0.5f) << "never above the share";
    EXPECT_NEAR(tile->directionalLight, 0.5f, 1e-6f);
}

TEST_F(LightBake, ZoneUnknownToTheLightsSectionIsPureAmbient)
{
    const int32_t material = addMaterial(64, 64);
    auto tile = squareTile(material, 42, 64.0f);
    tile->ambientLight = 0.25f;
    tile->directionalLight = 0.75f;
    tile->lit = 1;
    lights().prepareTile(*tile);
    EXPECT_EQ(tile->ambientLight, 1.0f);
    EXPECT_EQ(tile->directionalLight, 0.0f);
    EXPECT_EQ(tile->lit, 0);
    ASSERT_EQ(lights().zones.size(), 1u);
    EXPECT_EQ(lights().zones[0]->id, 42);
}

// The pass's own sums on hand-set samples: texel (x, y) weighs the four
// samples around cell (x/16, y/16) by fx = x % 16 and fy = y % 16, each term
// rounded down on its own; beyond the grid samples are 0.
struct SampleValue {
    int c, r;
    uint8_t value;
};

struct InterpolationCase {
    const char* name;
    int width, height;
    std::vector<SampleValue> samples;
    int x, y;
    int expected;
};

class LightBakeInterpolation : public LightingWorld, public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(LightBakeInterpolation, SpreadsSamplesOverTexels)
{
    const InterpolationCase& p = GetParam();
    const int32_t material = addMaterial(p.width, p.height);
    auto tile = squareTile(material, 1, float(p.width));
    std::fill(std::begin(tile->lightSamples), std::end(tile->lightSamples), uint8_t(0));
    for (const SampleValue& s : p.samples) {
        tile->lightSamples[s.c * 33 + s.r] = s.value;
    }
    tile->lit = 1;
    lights().buildLightMap(*tile);
    ASSERT_NE(tile->lightMap, nullptr);
    EXPECT_EQ(tile->lightMap->width, p.width);
    EXPECT_EQ(tile->lightMap->height, p.height);
    EXPECT_EQ(tile->lightMap->data[size_t(p.y * p.width + p.x)], p.expected);
}

std::vector<SampleValue> gridOf200(int cols, int rows)
{
    std::vector<SampleValue> samples;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            samples.push_back({c, r, 200});
        }
    }
    return samples;
}

INSTANTIATE_TEST_SUITE_P(
    Texels, LightBakeInterpolation,
    ::testing::Values(
        // x = 20: between samples 1 and 2 with fx = 4: 200 * 12 * 16 >> 8 + 40 * 4 * 16 >> 8.
        InterpolationCase{"BetweenColumnsOneAndTwo", 64, 64, {{1, 0, 200}, {2, 0, 40}}, 20, 0, 150 + 10},
        InterpolationCase{"OnSampleOne", 64, 64, {{1, 0, 200}, {2, 0, 40}}, 16, 0, 200},
        // x = 15 is still cell 0: 200 * 15 * 16 >> 8 = 187.
        InterpolationCase{"LastTexelOfCellZero", 64, 64, {{1, 0, 200}}, 15, 0, 187},
        // (20, 40): cell (1, 2), fx = 4, fy = 8: 100 * 12 * 8 >> 8 = 37, 255 * 4 * 8 >> 8 = 31.
        InterpolationCase{"BothAxes", 64, 64, {{1, 2, 100}, {2, 3, 255}}, 20, 40, 68},
        // 40 x 24: samples 0..2 by 0..1; past the last column the light fades.
        InterpolationCase{"FadesPastTheGridX", 40, 24, gridOf200(3, 2), 36, 0, 150},
        InterpolationCase{"FadesPastTheGridY", 40, 24, gridOf200(3, 2), 0, 20, 150},
        // (511, 511): cell (31, 31), fx = fy = 15: 64 * 1 >> 8 = 0, 255 * 225 >> 8 = 224.
        InterpolationCase{"LastTexelOf512", 512, 512, {{31, 31, 64}, {32, 32, 255}}, 511, 511, 224}),
    [](const auto& info) { return std::string(info.param.name); });

// Every texel of a texture with partial cells, against the four-term sum as
// written: S(c, r)(16 - fx)(16 - fy) >> 8 + S(c, r+1)(16 - fx)fy >> 8 +
// S(c+1, r)fx(16 - fy) >> 8 + S(c+1, r+1)fx fy >> 8.
TEST_F(LightBake, EveryTexelIsTheFourTermSum)
{
    const int width = 40;
    const int height = 24;
    auto tile = squareTile(addMaterial(width, height), 1, float(width));
    std::fill(std::begin(tile->lightSamples), std::end(tile->lightSamples), uint8_t(0));
    uint32_t seed = 12345;
    for (int c = 0; c <= width / 16; ++c) {
        for (int r = 0; r <= height / 16; ++r) {
            seed = seed * 1103515245u + 12345u;
            tile->lightSamples[c * 33 + r] = uint8_t(seed >> 24);
        }
    }
    tile->lit = 1;
    lights().buildLightMap(*tile);
    ASSERT_NE(tile->lightMap, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = x / 16, r = y / 16, fx = x % 16, fy = y % 16;
            const int expected = (sample(*tile, c, r) * (16 - fx) * (16 - fy) >> 8) +
                                 (sample(*tile, c, r + 1) * (16 - fx) * fy >> 8) +
                                 (sample(*tile, c + 1, r) * fx * (16 - fy) >> 8) +
                                 (sample(*tile, c + 1, r + 1) * fx * fy >> 8);
            ASSERT_EQ(tile->lightMap->data[size_t(y * width + x)], expected) << x << "," << y;
        }
    }
}

// The 33 x 33 grid covers 512 texels each way. A larger texture's tiles get
// ambient and directional light only, and the texture is named once on
// stderr however many tiles show it.
TEST_F(LightBake, TextureBeyondTheGridGetsNoPointLightAndOneReport)
{
    const int32_t wide = addMaterial(1024, 16);
    const int32_t tall = addMaterial(16, 1024);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(8.0f, -8.0f, -10.0f);
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int32_t material : {wide, wide, tall}) {
        tiles.push_back(squareTile(material, 1, 16.0f));
        std::fill(std::begin(tiles.back()->lightSamples), std::end(tiles.back()->lightSamples), uint8_t(0xAB));
    }

    ::testing::internal::CaptureStderr();
    for (auto& tile : tiles) {
        lights().prepareTile(*tile);
        tile->lit = 1;  // as if sampled: the bake must refuse on its own
        lights().buildLightMap(*tile);
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    for (const auto& tile : tiles) {
        EXPECT_EQ(tile->ambientLight, 0.5f);
        EXPECT_EQ(tile->lightMap, nullptr);
        EXPECT_TRUE(std::all_of(std::begin(tile->lightSamples), std::end(tile->lightSamples),
                                [](uint8_t s) { return s == 0xAB; }));
    }
    EXPECT_TRUE(lights().lightMaps.empty());
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 2) << stderrText;
    EXPECT_NE(stderrText.find("1024 x 16"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("16 x 1024"), std::string::npos) << stderrText;
}

// Nothing to draw means nothing to light: a material outside the list or a
// texture cut short gives ambient and directional light only.
TEST_F(LightBake, TileWithoutTextureGetsNoPointLight)
{
    const int32_t cutShort = addMaterial(64, 64);
    MaterialManager::instance()->textures[0]->complete = false;
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, -30.0f);
    for (int32_t material : {cutShort, 5}) {
        auto tile = squareTile(material, 1, 64.0f);
        lights().prepareTile(*tile);
        EXPECT_EQ(tile->ambientLight, 0.5f);
        EXPECT_EQ(tile->lit, 0);
        tile->lit = 1;
        lights().buildLightMap(*tile);
        EXPECT_EQ(tile->lightMap, nullptr);
    }
    EXPECT_TRUE(lights().lightMaps.empty());
}

// The two passes over a map: maps only for lit tiles, progress (for a bake
// long enough to wait for) and the summary on stderr, nothing on stdout.
TEST_F(LightBake, MapPassesBuildMapsForLitTilesOnly)
{
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, -30.0f);
    Map& map = *Map::instance();
    map.clear();
    for (int32_t id : {1, 2}) {
        map.zones.push_back(std::make_unique<Zone>());
        map.zones.back()->id = id;
    }
    for (int i = 0; i < 99; ++i) {
        map.zones[0]->tiles.push_back(squareTile(material, 1, 64.0f));
    }
    map.zones[1]->tiles.push_back(squareTile(material, 2, 64.0f));

    // Every read of the clock takes 0.2 s: the first two tenths pass before
    // the bake has taken half a second, and so show nothing.
    platform::ScopedVirtualClock clock;
    clock->setCounterStepPerRead(platform::VirtualClock::counterFrequency / 5);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    map.initTileLighting();
    map.calcLightMap();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    EXPECT_NE(map.zones[0]->tiles[0]->lightMap, nullptr);
    EXPECT_NE(map.zones[0]->tiles[98]->lightMap, nullptr);
    EXPECT_EQ(map.zones[1]->tiles[0]->lightMap, nullptr) << "zone 2 has no lights";
    EXPECT_EQ(map.zones[1]->tiles[0]->ambientLight, 1.0f);
    ASSERT_EQ(lights().lightMaps.size(), 99u);
    EXPECT_EQ(lights().lightMaps[0].get(), map.zones[0]->tiles[0]->lightMap);
    EXPECT_NE(stderrText.find("100 of 100 tiles"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("Map::calcLightMap (99) "), std::string::npos) << stderrText;
    // Captured, stderr is no terminal: every tenth from the third on a line
    // of its own, none rewritten in place (eight lines and the summary).
    EXPECT_EQ(stderrText.find('\r'), std::string::npos) << stderrText;
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 9) << stderrText;
    EXPECT_EQ(stderrText.find("20 of 100 tiles"), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("Map::calcLightMap: 30 of 100 tiles\nMap::calcLightMap: 40 of 100 tiles\n"), 0u)
        << stderrText;

    // The same bake in no time shows the summary alone.
    clock->setCounterStepPerRead(0);
    ::testing::internal::CaptureStderr();
    map.calcLightMap();
    const std::string quickText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(quickText.find("of 100 tiles"), std::string::npos) << quickText;
    EXPECT_EQ(quickText.find("Map::calcLightMap (99) "), 0u) << quickText;

    // A handful of tiles shows the summary alone.
    map.zones[0]->tiles.resize(3);
    ::testing::internal::CaptureStderr();
    map.calcLightMap();
    const std::string smallText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(smallText.find("of 4 tiles"), std::string::npos) << smallText;
    EXPECT_NE(smallText.find("Map::calcLightMap (3) "), std::string::npos) << smallText;
    map.clear();
}

// Light maps are bounded in total, not per tile: a world of many tile records
// naming one large texture would otherwise ask for tiles times texture bytes.
// A map that still fits the budget exactly is built; the next one is not, and
// the first refusal is reported once.
TEST_F(LightBake, LightMapsStopAtTheByteBudget)
{
    const int32_t material = addMaterial(64, 64);
    LightZone* zone = lights().getZone(1);
    zone->setWeights(0.5f, 0.0f, 0.5f);
    zone->addLight(32.0f, -32.0f, -30.0f);
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int i = 0; i < 4; ++i) {
        tiles.push_back(squareTile(material, 1, 64.0f));
        lights().prepareTile(*tiles.back());
        ASSERT_EQ(tiles.back()->lit, 1);
    }
    lights().lightMapBytes = lights().maxLightMapBytes - 2 * 64 * 64;

    ::testing::internal::CaptureStderr();
    for (auto& tile : tiles) {
        lights().buildLightMap(*tile);
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(tiles[0]->lightMap, nullptr);
    EXPECT_NE(tiles[1]->lightMap, nullptr) << "the budget itself may be reached";
    EXPECT_EQ(tiles[2]->lightMap, nullptr);
    EXPECT_EQ(tiles[3]->lightMap, nullptr);
    EXPECT_EQ(lights().lightMaps.size(), 2u);
    EXPECT_EQ(lights().lightMapBytes, lights().maxLightMapBytes);
    const size_t first = stderrText.find("light maps reached");
    ASSERT_NE(first, std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("light maps reached", first + 1), std::string::npos) << "reported once";
}

}  // namespace
