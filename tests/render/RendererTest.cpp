#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "RenderFixtures.h"
#include "platform/WorkerPool.h"
#include "render/Renderer.h"
#include "render/Text.h"
#include "render/TextMapper.h"
#include "visibility/Frustum.h"
#include "world/Material.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

namespace {

using namespace renderfixture;

constexpr int32_t FrameW = 640;
constexpr int32_t FrameH = 400;

// A fresh renderer per test; deleting it takes its mappers with it.
class RendererTest : public testing::Test {
protected:
    void SetUp() override { renderer = Renderer::instance(); }
    void TearDown() override { delete renderer; }

    Renderer* renderer = nullptr;
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(3 * FrameW * FrameH), background);
};

int32_t ageOf(int32_t id)
{
    const SurfaceCache& cache = *SurfaceCache::instance();
    for (size_t slot = 0; slot < cache.slots.size(); ++slot) {
        if (cache.slots[slot] && cache.slots[slot]->id == id) {
            return cache.ages[slot];
        }
    }
    return -1;
}

int32_t occupiedSlots()
{
    int32_t n = 0;
    for (const auto& surface : SurfaceCache::instance()->slots) {
        n += surface != nullptr;
    }
    return n;
}

TEST_F(RendererTest, SetViewportFillsWhiteAndBuildsTheFrustum)
{
    ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
    for (uint8_t b : frame) {
        ASSERT_EQ(b, 255);
    }
    EXPECT_EQ(renderer->depthBuffer.size(), size_t(FrameW * FrameH));
    ASSERT_NE(renderer->frustum, nullptr);
    EXPECT_EQ(renderer->frustum->focal, 554);
}

TEST_F(RendererTest, SetViewportWithoutPixelsSetsNothingUp)
{
    EXPECT_FALSE(renderer->setViewport(0, FrameH, frame.data(), 3 * FrameW));
    EXPECT_EQ(renderer->frustum, nullptr);
    EXPECT_EQ(renderer->frameBuffer, nullptr);
    EXPECT_EQ(frame[0], background);
}

TEST_F(RendererTest, ClearDepthFillsTheFarValue)
{
    ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
    renderer->depthBuffer[123] = 1.0f;
    renderer->clearDepth();
    renderer->flush();
    const uint32_t farBits = 0x50505050u;
    float far;
    std::memcpy(&far, &farBits, sizeof far);
    EXPECT_EQ(far, 13979697152.0f);
    for (float d : renderer->depthBuffer) {
        ASSERT_EQ(d, 13979697152.0f);
    }
}

TEST_F(RendererTest, EmptyTileListStillEndsTheFrameOnce)
{
    ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
    Texture texture = uniformTexture(32, 32, 9);
    const int32_t id = SurfaceCache::instance()->addUnlit(texture);
    ASSERT_EQ(ageOf(id), 0);
    renderer->drawTiles({});
    EXPECT_EQ(ageOf(id), 1);
    EXPECT_EQ(SurfaceCache::instance()->getLiveCount(), occupiedSlots());
}

// A tile's clipped polygon is cut into its fan and drawn from its surface;
// one with fewer than three corners draws nothing. The surface cache is aged
// once after the list and survives the renderer.
TEST_F(RendererTest, DrawTilesDrawsEachFanThenAgesTheCache)
{
    ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
    renderer->clearDepth();
    MaterialManager* materials = MaterialManager::instance();
    materials->textures.push_back(std::make_unique<Texture>(uniformTexture(32, 32, 9)));
    materials->materials.push_back(std::make_unique<Material>());
    materials->materials.back()->frames = {int32_t(materials->textures.size() - 1)};
    const int32_t material = int32_t(materials->materials.size() - 1);
    const int32_t id = SurfaceCache::instance()->addUnlit(*materials->textures.back());

    // (+-10, +-10) at z = 100 projects to +-55.4 pixels about the centre.
    Tile square;
    square.material = material;
    square.surfaceId = id;
    const Vec corners[] = {Vec(-10, -10, 100), Vec(10, -10, 100), Vec(10, 10, 100), Vec(-10, 10, 100)};
    square.clipCount = 4;
    for (size_t i = 0; i <= 4; ++i) {
        square.clipVertices[i].assign(corners[i % 4]);
    }
    Tile sliver;
    sliver.material = material;
    sliver.surfaceId = id;
    sliver.clipCount = 2;
    sliver.clipVertices[0].assign(Vec(-100, -100, 50));
    sliver.clipVertices[1].assign(Vec(100, 100, 50));
    sliver.clipVertices[2].assign(Vec(-100, -100, 50));

    renderer->drawTiles({&sliver, &square});
    uint8_t colour[3];
    expectedColour(9, colour);
    const auto at = [this](int32_t column, int32_t row) { return frame.data() + 3 * size_t(row * FrameW + column); };
    EXPECT_EQ(std::memcmp(at(320, 200), colour, 3), 0);
    EXPECT_EQ(std::memcmp(at(300, 220), colour, 3), 0);
    EXPECT_EQ(at(320, 100)[0], 255);
    EXPECT_EQ(renderer->depthBuffer[size_t(200 * FrameW + 320)], 100.0f);
    // Found while drawing (age 0), then one pass.
    EXPECT_EQ(ageOf(id), 1);

    materials->clear();
    SurfaceCache* cache = SurfaceCache::instance();
    delete renderer;
    renderer = Renderer::instance();
    EXPECT_EQ(SurfaceCache::instance(), cache);
    EXPECT_EQ(ageOf(id), 1);
}

// Squares facing the eye, each from a uniform texture of its own.
class BackdropTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        MaterialManager* materials = MaterialManager::instance();
        for (const int32_t colour : {9, 40, 77, 120}) {
            materials->textures.push_back(std::make_unique<Texture>(uniformTexture(32, 32, colour)));
            materials->materials.push_back(std::make_unique<Material>());
            materials->materials.back()->frames = {int32_t(materials->textures.size() - 1)};
            surfaceIds.push_back(SurfaceCache::instance()->addUnlit(*materials->textures.back()));
        }
    }
    void TearDown() override
    {
        MaterialManager::instance()->clear();
        RendererTest::TearDown();
    }

    // Makes the tile square `which` (its texture, material and surface) of
    // half size `half` at depth z.
    void shape(Tile& tile, size_t which, float z, float half) const
    {
        tile.material = int32_t(which);
        tile.surfaceId = surfaceIds[which];
        const Vec corners[] = {Vec(-half, -half, z), Vec(half, -half, z), Vec(half, half, z), Vec(-half, half, z)};
        tile.clipCount = 4;
        for (size_t i = 0; i <= 4; ++i) {
            tile.clipVertices[i].assign(corners[i % 4]);
        }
    }

    std::vector<int32_t> surfaceIds;
};

// The backdrop's picture is that of a depth clear and the tiles drawn
// there and then, whatever comes after it; the fast loop, which draws it
// last under what covers it, gives the same frame and depth bytes on one
// thread and on several. The big backdrop lies in front of the far tiles
// it must still be covered by.
TEST_F(BackdropTest, BackdropGivesThePictureOfClearingAndDrawingItAtOnce)
{
    Tile big;
    Tile farSmall;
    Tile middle;
    Tile front;
    shape(big, 0, 100.0f, 30.0f);
    shape(farSmall, 1, 200.0f, 10.0f);
    shape(middle, 2, 150.0f, 25.0f);
    shape(front, 3, 60.0f, 6.0f);
    struct Sequence {
        const char* name;
        std::function<void(Renderer&)> steps;
    };
    const Sequence sequences[] = {
        {"covered", [&](Renderer& r) { r.drawBackdrop({&big}); r.clearDepth(); r.drawTiles({&farSmall}); }},
        {"no clear after it", [&](Renderer& r) { r.drawBackdrop({&big}); r.drawTiles({&front, &farSmall}); }},
        {"alone", [&](Renderer& r) { r.drawBackdrop({&big}); }},
        {"two clears after it",
         [&](Renderer& r) {
             r.drawBackdrop({&big});
             r.clearDepth();
             r.drawTiles({&farSmall});
             r.clearDepth();
             r.drawTiles({&middle});
         }},
        {"two backdrops",
         [&](Renderer& r) {
             r.drawBackdrop({&big});
             // Within the backdrop its own depth decides: the middle square
             // lies behind the front one, drawn first.
             r.drawBackdrop({&front, &middle});
             r.clearDepth();
             r.drawTiles({&farSmall});
         }},
    };
    struct Mode {
        int32_t threads;
        bool reference;
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        std::vector<uint8_t> plainFrame;
        std::vector<float> plainDepth;
        for (const Mode mode : {Mode{1, true}, Mode{1, false}, Mode{3, false}}) {
            SCOPED_TRACE(::testing::Message() << mode.threads << (mode.reference ? " thread reference" : " threads"));
            WorkerPool pool(mode.threads);
            renderer->setWorkers(&pool);
            renderer->setReference(mode.reference);
            ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
            sequence.steps(*renderer);
            renderer->flush();
            renderer->setWorkers(nullptr);
            if (mode.reference) {
                plainFrame = frame;
                plainDepth = renderer->depthBuffer;
                continue;
            }
            EXPECT_EQ(frame, plainFrame);
            EXPECT_EQ(0, std::memcmp(renderer->depthBuffer.data(), plainDepth.data(), plainDepth.size() * 4));
        }
    }
}

TEST_F(RendererTest, DrawTextsSkipsATextWithoutAString)
{
    ASSERT_TRUE(renderer->setViewport(FrameW, FrameH, frame.data(), 3 * FrameW));
    loadFont(renderer->textMapper->font, 144, 122);
    std::fill(frame.begin(), frame.end(), background);
    Text unset;
    Text line;
    line.setText("A");
    renderer->drawTexts({&unset});
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == background; }));
    renderer->drawTexts({&unset, &line});
    // Glyph 'A' (cell 33) at (10, 10): its texel (1, 0) is not the key.
    uint8_t colour[3];
    expectedColour(fontTexel(33, 1, 0), colour);
    EXPECT_EQ(std::memcmp(frame.data() + 3 * (10 * FrameW + 11), colour, 3), 0);
}

}  // namespace
