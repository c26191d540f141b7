#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "lighting/LightMap.h"
#include "lighting/SurfaceCache.h"
#include "platform/WorkerPool.h"
#include "world/Texture.h"

namespace {

// A texture whose palette entry i is (i, 255 - i, i / 2) and whose texel k
// shows index k % 256, unless the caller gives the indices.
std::unique_ptr<Texture> makeTexture(int32_t width, int32_t height, int32_t key = -1,
                                     const std::vector<uint8_t>& indices = {})
{
    auto texture = std::make_unique<Texture>();
    texture->allocate(width, height, Image::Palettised);
    texture->setTransparentKey(key);
    texture->complete = true;
    for (int i = 0; i < 256; ++i) {
        texture->palette[size_t(i) * 3] = uint8_t(i);
        texture->palette[size_t(i) * 3 + 1] = uint8_t(255 - i);
        texture->palette[size_t(i) * 3 + 2] = uint8_t(i / 2);
    }
    for (size_t k = 0; k < texture->pixels.size(); ++k) {
        texture->pixels[k] = indices.empty() ? uint8_t(k % 256) : indices[k];
    }
    return texture;
}

// A texture of one colour: every texel shows palette entry 0 = (c, c, c).
std::unique_ptr<Texture> greyTexture(int32_t width, int32_t height, uint8_t c)
{
    auto texture = makeTexture(width, height, -1, std::vector<uint8_t>(size_t(width * height), 0));
    texture->palette[0] = texture->palette[1] = texture->palette[2] = c;
    return texture;
}

class SurfaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override { delete SurfaceCache::instance(); }
    void TearDown() override { delete SurfaceCache::instance(); }
    SurfaceCache& cache() { return *SurfaceCache::instance(); }
};

TEST_F(SurfaceCacheTest, IdsCountUpAndAFullCacheStillSpendsOne)
{
    const auto texture = makeTexture(2, 2);
    EXPECT_EQ(cache().addUnlit(*texture), 0);
    EXPECT_EQ(cache().addLit(*texture, nullptr, 255), 1);
    for (int i = 2; i < SurfaceCache::Slots; ++i) {
        ASSERT_EQ(cache().addUnlit(*texture), i);
    }
    EXPECT_EQ(cache().addUnlit(*texture), -1);
    EXPECT_EQ(cache().addLit(*texture, nullptr, 10), -1);
    EXPECT_EQ(cache().nextId, 1002);
    // Once everything has aged out the next add gets a fresh id, never 1000 or 1001.
    for (int pass = 0; pass <= SurfaceCache::MaxAge; ++pass) {
        cache().endFrame();
    }
    EXPECT_EQ(cache().getLiveCount(), 0);
    EXPECT_EQ(cache().addUnlit(*texture), 1002);
    EXPECT_EQ(cache().find(1000), nullptr);
}

TEST_F(SurfaceCacheTest, MultiplicationTableRoundsDown)
{
    const auto& table = cache().mulTable;
    EXPECT_EQ(table[255][255], 254);
    EXPECT_EQ(table[128][2], 1);
    EXPECT_EQ(table[1][255], 0);
    EXPECT_EQ(table[200][128], 100);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(table[0][b], 0);
    }
}

// L = brightness, plus the light-map byte when there is one, at most 255;
// a colour byte c becomes c * L >> 8.
struct LightCase {
    uint8_t brightness;
    std::optional<uint8_t> lightByte;
    uint8_t expected;  // for colour 200
};

class SurfaceCacheLightValue : public SurfaceCacheTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(SurfaceCacheLightValue, MultipliesColourByTheClampedLight)
{
    const LightCase& p = GetParam();
    const auto texture = greyTexture(2, 1, 200);
    std::optional<LightMap> map;
    if (p.lightByte) {
        map.emplace(1, 2);
        map->set(0, 0, *p.lightByte);
        map->set(1, 0, *p.lightByte);
    }
    const int32_t id = cache().addLit(*texture, map ? &*map : nullptr, p.brightness);
    const Surface* surface = cache().find(id);
    ASSERT_NE(surface, nullptr);
    for (int byte = 0; byte < 6; ++byte) {
        EXPECT_EQ(surface->pixels[size_t(byte)], p.expected) << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(Light, SurfaceCacheLightValue,
                         ::testing::Values(LightCase{128, uint8_t(128), 200 * 255 >> 8},  // 256 held at 255
                                           LightCase{200, uint8_t(100), 200 * 255 >> 8},
                                           LightCase{128, std::nullopt, 100},
                                           LightCase{100, uint8_t(28), 100},
                                           LightCase{0, std::nullopt, 0}));

TEST_F(SurfaceCacheTest, KeyedTextureGetsCoverageBytes)
{
    const auto texture = makeTexture(64, 2, 0, [] {
        std::vector<uint8_t> indices(128, 7);
        indices[0] = 0;
        indices[65] = 0;
        indices[66] = 255;
        return indices;
    }());
    const Surface* surface = cache().find(cache().addUnlit(*texture));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format, Image::RgbMarker);
    EXPECT_EQ(surface->width, 64);
    EXPECT_EQ(surface->height, 2);
    EXPECT_EQ(surface->shift, 6);
    ASSERT_EQ(surface->pixels.size(), 128u * 4);
    for (size_t k = 0; k < 128; ++k) {
        EXPECT_EQ(surface->pixels[k * 4 + 3], (k == 0 || k == 65) ? 0 : 1) << k;
    }
    // Unlit colour bytes are the palette's, in its order.
    EXPECT_EQ(surface->pixels[66 * 4], 255);
    EXPECT_EQ(surface->pixels[66 * 4 + 1], 0);
    EXPECT_EQ(surface->pixels[66 * 4 + 2], 127);
    EXPECT_EQ(surface->pixels[1 * 4], 7);
    EXPECT_EQ(surface->pixels[1 * 4 + 1], 248);
    EXPECT_EQ(surface->pixels[1 * 4 + 2], 3);
}

TEST_F(SurfaceCacheTest, OpaqueTextureGetsThreeBytesPerPixel)
{
    const auto texture = makeTexture(32, 4);
    const Surface* surface = cache().find(cache().addLit(*texture, nullptr, 255));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format, Image::Rgb);
    EXPECT_EQ(surface->shift, 5);
    ASSERT_EQ(surface->pixels.size(), 32u * 4 * 3);
    // Texel 100 shows index 100: (100, 155, 50) * 255 >> 8.
    EXPECT_EQ(surface->pixels[300], 99);
    EXPECT_EQ(surface->pixels[301], 154);
    EXPECT_EQ(surface->pixels[302], 49);
}

TEST_F(SurfaceCacheTest, SurfaceFoundBeforeEveryPassNeverAgesOut)
{
    const auto texture = makeTexture(2, 2);
    const int32_t id = cache().addUnlit(*texture);
    for (int pass = 0; pass < 3 * SurfaceCache::MaxAge; ++pass) {
        ASSERT_NE(cache().find(id), nullptr) << pass;
        cache().endFrame();
    }
    EXPECT_EQ(cache().getLiveCount(), 1);
}

TEST_F(SurfaceCacheTest, UnusedSurfaceIsFreedByThe1001stPass)
{
    const auto texture = makeTexture(2, 2);
    const int32_t id = cache().addUnlit(*texture);
    for (int pass = 0; pass < SurfaceCache::MaxAge; ++pass) {
        cache().endFrame();
    }
    ASSERT_NE(cache().slots[0], nullptr);
    EXPECT_EQ(cache().ages[0], 1000);
    EXPECT_EQ(cache().getLiveCount(), 1);
    cache().endFrame();
    EXPECT_EQ(cache().slots[0], nullptr);
    EXPECT_EQ(cache().getLiveCount(), 0);
    EXPECT_EQ(cache().find(id), nullptr);
    EXPECT_EQ(cache().rebuildLit(id, *texture, nullptr, 1), -1);
}

TEST_F(SurfaceCacheTest, RebuildKeepsSlotAndIdAndResetsAge)
{
    const auto texture = greyTexture(2, 2, 200);
    const int32_t first = cache().addLit(*texture, nullptr, 255);
    const int32_t second = cache().addLit(*texture, nullptr, 255);
    for (int pass = 0; pass < 5; ++pass) {
        cache().endFrame();
    }
    EXPECT_EQ(cache().rebuildLit(second, *texture, nullptr, 128), second);
    ASSERT_NE(cache().slots[1], nullptr);
    EXPECT_EQ(cache().slots[1]->id, second);
    EXPECT_EQ(cache().ages[1], 0);
    EXPECT_EQ(cache().slots[1]->pixels[0], 100) << "built with the new brightness";
    EXPECT_EQ(cache().slots[0]->id, first);
    EXPECT_EQ(cache().ages[0], 5);
    EXPECT_EQ(cache().nextId, 2) << "a rebuild spends no id";
    EXPECT_EQ(cache().rebuildLit(77, *texture, nullptr, 128), -1);
}

// A rebuild from a texture of the surface's size and kind writes every byte
// of the storage it has; another kind (a keyed frame) or size gets storage of
// its own, with coverage bytes.
TEST_F(SurfaceCacheTest, RebuildKeepsStorageOnlyForTheSameSizeAndKind)
{
    const auto grey = greyTexture(4, 4, 200);
    const int32_t id = cache().addLit(*grey, nullptr, 255);
    const uint8_t* storage = cache().slots[0]->pixels.data();
    EXPECT_EQ(cache().rebuildLit(id, *grey, nullptr, 128), id);
    EXPECT_EQ(cache().slots[0]->pixels.data(), storage);
    EXPECT_EQ(std::vector<uint8_t>(cache().slots[0]->pixels.begin(), cache().slots[0]->pixels.end()),
              std::vector<uint8_t>(48, 100));

    const auto keyed = makeTexture(4, 4, 0);
    EXPECT_EQ(cache().rebuildLit(id, *keyed, nullptr, 255), id);
    const Surface& surface = *cache().slots[0];
    EXPECT_EQ(surface.format, Image::RgbMarker);
    ASSERT_EQ(surface.pixels.size(), 4u * 4u * 4u);
    EXPECT_EQ(surface.pixels[3], 0) << "texel 0 shows the key";
    EXPECT_EQ(surface.pixels[7], 1);
    EXPECT_EQ(surface.pixels[4], 1 * 255 >> 8) << "texel 1: palette (1, 254, 0) lit by 255";
    EXPECT_EQ(surface.pixels[5], 254 * 255 >> 8);

    const auto wide = greyTexture(8, 4, 200);
    EXPECT_EQ(cache().rebuildLit(id, *wide, nullptr, 255), id);
    EXPECT_EQ(cache().slots[0]->width, 8);
    EXPECT_EQ(cache().slots[0]->pixels.size(), 8u * 4u * 3u);
}

// A light map keeps the size of the texture shown at load time; a texture of
// another size (an animation frame) reads it only where it reaches, texel
// (x, y) from the map's own (x, y), and the brightness alone elsewhere.
TEST_F(SurfaceCacheTest, LightMapIsReadOnlyWithinItsOwnSize)
{
    const auto texture = greyTexture(4, 2, 200);
    LightMap small(1, 2);
    small.set(0, 0, 100);
    small.set(1, 0, 50);
    const Surface* surface = cache().find(cache().addLit(*texture, &small, 0));
    ASSERT_NE(surface, nullptr);
    const uint8_t expected[8] = {200 * 100 >> 8, 200 * 50 >> 8, 0, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(surface->pixels[k * 3], expected[k]) << k;
    }

    const auto narrow = greyTexture(2, 2, 200);
    LightMap wide(2, 4);
    for (int x = 0; x < 4; ++x) {
        wide.set(x, 0, 10);
        wide.set(x, 1, 30);
    }
    const Surface* second = cache().find(cache().addLit(*narrow, &wide, 0));
    ASSERT_NE(second, nullptr);
    // Row 1 of the texture is row 1 of the map (30), not its bytes 2 and 3 (10).
    EXPECT_EQ(second->pixels[2 * 3], 200 * 30 >> 8);
    EXPECT_EQ(second->pixels[3 * 3], 200 * 30 >> 8);
}

// A texture that failed to read has no pixels to copy: no surface, the id
// is spent, and a rebuild from it leaves the slot empty.
TEST_F(SurfaceCacheTest, TextureWithoutPixelsGivesNoSurface)
{
    Texture broken;
    broken.width = 64;
    broken.height = 64;
    broken.format = Image::Palettised;
    EXPECT_EQ(cache().addUnlit(broken), -2);
    EXPECT_EQ(cache().addLit(broken, nullptr, 255), -2);
    EXPECT_EQ(cache().slots[0], nullptr);

    const auto texture = makeTexture(2, 2);
    const int32_t id = cache().addLit(*texture, nullptr, 255);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(cache().rebuildLit(id, broken, nullptr, 255), -2);
    EXPECT_EQ(cache().slots[0], nullptr);
    EXPECT_EQ(cache().find(id), nullptr);
}

}  // namespace

// Deferred builds hand out ids and slots at once; the pixels appear only when
// every part has filled its share, and a surface rebuilt twice in between is
// filled as its last rebuild asked (200 * 64 / 256 = 50, 200 * 255 / 256 = 199).
TEST_F(SurfaceCacheTest, DeferredFillsGiveTheImmediatePixels)
{
    const auto texture = greyTexture(2, 2, 200);
    const int32_t first = cache().addLit(*texture, nullptr, 255, true);
    const int32_t second = cache().addLit(*texture, nullptr, 128, true);
    ASSERT_NE(cache().slots[1], nullptr);
    // The rebuild keeps the storage (same size and kind) and must leave it
    // as it is until the fill.
    cache().slots[1]->pixels[0] = 7;
    EXPECT_EQ(cache().rebuildLit(second, *texture, nullptr, 64, true), second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cache().slots[1]->pixels[0], 7) << "not filled before fillPending";
    ASSERT_TRUE(cache().hasPending());
    EXPECT_TRUE(cache().slots[0]->awaitingPixels);
    EXPECT_TRUE(cache().slots[1]->awaitingPixels);
    cache().fillPending();
    cache().endPending();
    EXPECT_FALSE(cache().hasPending());
    EXPECT_FALSE(cache().slots[0]->awaitingPixels);
    EXPECT_FALSE(cache().slots[1]->awaitingPixels);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(cache().slots[0]->pixels[k], 199);
        EXPECT_EQ(cache().slots[1]->pixels[k], 50);
    }
}

// Every texel of a surface, worked out here from the texture's palette: the
// colour bytes as they are when unlit, else c * L / 256 rounded down with L
// the brightness plus the light map's value (at most 255) where the map
// reaches and the brightness alone beyond it; the coverage byte 0 exactly
// where the index is the key. Widths that are no multiple of eight and a map
// narrower than the texture put texels in every part of a row's fill.
struct FillCase {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t key;
    bool lit;
    int32_t mapWidth;  // 0: no light map
    int32_t mapHeight;
    uint8_t brightness;
};

class SurfaceFill : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override { delete SurfaceCache::instance(); }
    void TearDown() override { delete SurfaceCache::instance(); }
};

TEST_P(SurfaceFill, EveryTexelIsItsColourTimesItsLight)
{
    const FillCase& c = GetParam();
    std::vector<uint8_t> indices(size_t(c.width * c.height));
    for (size_t k = 0; k < indices.size(); ++k) {
        indices[k] = uint8_t(k * 7 + k / size_t(c.width));
    }
    const auto texture = makeTexture(c.width, c.height, c.key, indices);
    std::optional<LightMap> map;
    if (c.mapWidth > 0) {
        map.emplace(c.mapHeight, c.mapWidth);
        for (size_t k = 0; k < map->data.size(); ++k) {
            map->data[k] = uint8_t(k * 37 % 256);
        }
    }
    SurfaceCache& cache = *SurfaceCache::instance();
    const int32_t id =
        c.lit ? cache.addLit(*texture, map ? &*map : nullptr, c.brightness) : cache.addUnlit(*texture);
    const Surface* surface = cache.find(id);
    ASSERT_NE(surface, nullptr);
    const size_t bytes = c.key == -1 ? 3 : 4;
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            const uint8_t index = indices[size_t(y * c.width + x)];
            int light = c.brightness;
            if (map && x < c.mapWidth && y < c.mapHeight) {
                light = std::min(255, light + map->data[size_t(y * c.mapWidth + x)]);
            }
            const int colour[3] = {index, 255 - index, index / 2};
            const uint8_t* texel = surface->pixels.data() + (size_t(y * c.width + x)) * bytes;
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(texel[k], c.lit ? colour[k] * light / 256 : colour[k])
                    << "texel " << x << ", " << y << " byte " << k;
            }
            if (bytes == 4) {
                ASSERT_EQ(texel[3], index == c.key ? 0 : 1) << "texel " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, SurfaceFill,
    ::testing::Values(FillCase{"unlit", 37, 5, -1, false, 0, 0, 0}, FillCase{"unlit_keyed", 13, 3, 5, false, 0, 0, 0},
                      FillCase{"lit_no_map", 8, 2, -1, true, 0, 0, 255},
                      FillCase{"lit_map", 37, 5, -1, true, 37, 5, 90},
                      FillCase{"lit_keyed_narrow_short_map", 64, 4, 5, true, 20, 3, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// A surface of several thousand texels is filled a few rows at a time by
// several threads: every row, lit and keyed, as the immediate build gives it,
// also where the light map stops short of the texture.
TEST_F(SurfaceCacheTest, SurfaceFilledByThreadsInRowsEqualsTheImmediateOne)
{
    std::vector<uint8_t> indices(64 * 100);
    for (size_t k = 0; k < indices.size(); ++k) {
        indices[k] = uint8_t((k * 31 + k / 64 * 5) % 256);
    }
    const auto texture = makeTexture(64, 100, 7, indices);
    LightMap map(90, 64);
    for (size_t k = 0; k < map.data.size(); ++k) {
        map.data[k] = uint8_t(k * 37 % 256);
    }
    const int32_t immediate = cache().addLit(*texture, &map, 90);
    const auto expected = cache().slots[size_t(immediate)]->pixels;
    const int32_t deferred = cache().addLit(*texture, &map, 90, true);
    WorkerPool pool(4);
    pool.runOver(cache().pendingCount(), [&](int32_t, size_t piece) { cache().fillPending(piece); });
    cache().endPending();
    EXPECT_EQ(cache().slots[size_t(deferred)]->pixels, expected);
}
