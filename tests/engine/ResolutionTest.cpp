#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "render/Renderer.h"
#include "support/TestWorlds.h"

namespace {

using testworld::quad;

// A 200 x 200 wall 400 units ahead, centred on the eye, in a zone with
// nothing else: every frame size shows it whole in the middle of the white.
io::WorldDescription wallWorld()
{
    io::WorldDescription world = testworld::minimal();
    world.textures = {testworld::texture(256, 256)};
    world.materials = {{0, {0}}};
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(quad(2, 0, 1, {-100, 100, 400}, {200, 0, 0}, {0, -200, 0}));
    world.zones = {zone};
    world.camera.zone = 1;
    world.camera.eyeHeight = 0;
    world.camera.position = {0, 0, 0};
    world.camera.direction = {0, 0, 1};
    world.lightZones = {{1, 1.0, 0.0, 0.0, {}}};
    return world;
}

// The smallest rectangle around every pixel that is not white.
struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

Box paintedBox(const Canvas3D& canvas)
{
    Box box;
    for (int row = 0; row < canvas.height; ++row) {
        const uint8_t* pixel = canvas.framePixels() + size_t(row) * size_t(canvas.stride());
        for (int column = 0; column < canvas.width; ++column, pixel += 3) {
            if (pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255) {
                box = {std::min(box.left, column), std::min(box.top, row), std::max(box.right, column),
                       std::max(box.bottom, row)};
            }
        }
    }
    return box;
}

class Resolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testworld::writeTemp(
            wallWorld(), std::string("resolution-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(session.canvas().loadWorld(path.c_str()));
    }
    void TearDown() override { std::remove(path.c_str()); }

    Box render(int32_t width, int32_t height)
    {
        Canvas3D& canvas = session.canvas();
        EXPECT_TRUE(canvas.setViewport(width, height, width, height)) << width << "x" << height;
        clock->advance(10);
        canvas.renderFrame();
        return paintedBox(canvas);
    }

    platform::ScopedVirtualClock clock;
    testworld::EngineSession session;
    std::string path;
};

// The horizontal angle of view is fixed, so the wall covers the same share
// of the width at every size, and as many pixels up and down as across
// (square pixels), at the same place: the same view, only sharper. One viewport after
// another on the same canvas, as a window that follows its size does.
TEST_F(Resolution, EverySizeShowsTheSameViewCentred)
{
    const Box reference = render(640, 400);
    const double referenceHalf = (reference.right - reference.left + 1) / 2.0;
    const double referenceX = (reference.left + reference.right + 1) / 2.0 - 320;
    const double referenceY = (reference.top + reference.bottom + 1) / 2.0 - 200;
    ASSERT_GT(referenceHalf, 100);
    ASSERT_LT(std::abs(referenceX), 4);
    ASSERT_LT(std::abs(referenceY), 4);
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {{320, 200}, {1280, 800}, {800, 600}, {1366, 768}, {1920, 1080}, {322, 200}, {960, 540}, {640, 400}};
    for (const auto& size : sizes) {
        const Box box = render(size.width, size.height);
        const Engine& engine = *session.canvas().engine;
        EXPECT_EQ(engine.renderer->width, size.width);
        EXPECT_EQ(engine.renderer->depthBuffer.size(), size_t(size.width) * size_t(size.height));
        EXPECT_EQ(engine.viewFrustum->height, size.height);
        const double half = referenceHalf * size.width / 640.0;
        EXPECT_NEAR(box.right - box.left + 1, 2 * half, 2.0) << size.width << "x" << size.height;
        EXPECT_NEAR(box.bottom - box.top + 1, 2 * half, 2.0) << size.width << "x" << size.height;
        // The engine's view turn (its angle table's pi is 3.14) moves the
        // wall a little off centre: by the same share of every width.
        const double scale = size.width / 640.0;
        EXPECT_NEAR((box.left + box.right + 1) / 2.0 - size.width / 2.0, referenceX * scale, 1.0)
            << size.width << "x" << size.height;
        EXPECT_NEAR((box.top + box.bottom + 1) / 2.0 - size.height / 2.0, referenceY * scale, 1.0)
            << size.width << "x" << size.height;
    }
}

// Back at 640 x 400 after other sizes the frame is byte for byte the first
// one; a size the engine cannot render is refused and leaves the frame,
// buffers and viewport as they were.
TEST_F(Resolution, ANewViewportReplacesTheOldAndARefusedOneKeepsIt)
{
    render(640, 400);
    const std::vector<uint8_t> first = session.canvas().bitmap;
    render(1280, 800);
    render(640, 400);
    EXPECT_EQ(session.canvas().bitmap, first);
    Canvas3D& canvas = session.canvas();
    for (const auto& [w, h] : {std::pair{319, 200}, std::pair{316, 200}, std::pair{7684, 4320}, std::pair{640, 199}}) {
        EXPECT_FALSE(canvas.setViewport(w, h, w, h)) << w << "x" << h;
        EXPECT_EQ(canvas.width, 640);
        EXPECT_EQ(canvas.height, 400);
        EXPECT_EQ(canvas.engine->width, 640);
        EXPECT_EQ(canvas.engine->renderer->frameBuffer, canvas.framePixels());
    }
    clock->advance(10);
    canvas.renderFrame();
    EXPECT_EQ(canvas.bitmap, first);
}

// The frame's pixels, row by row without the bytes that pad each row to
// whole 32-bit words.
std::vector<uint8_t> pixelRows(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch)
{
    std::vector<uint8_t> rows;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* start = pixels + size_t(row) * size_t(pitch);
        rows.insert(rows.end(), start, start + size_t(width) * 3);
    }
    return rows;
}

// Any width renders: a bitmap row padded past its pixels (by 1 to 3 bytes
// here) gets the same pixels as a frame whose rows are exactly 3 bytes a
// pixel, and nothing drawn (tiles, the statistics line) touches the padding,
// which stays as the frame buffer was made.
TEST_F(Resolution, AnyWidthDrawsTheSamePixelsAndLeavesTheRowEndsAlone)
{
    Canvas3D& canvas = session.canvas();
    for (const auto& [w, h] : {std::pair{1366, 768}, std::pair{322, 200}, std::pair{321, 240}, std::pair{323, 201}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_NE(Canvas3D::strideOf(w), 3 * w);
        render(w, h);
        ASSERT_EQ(canvas.width, w);
        const std::vector<uint8_t> padded = pixelRows(canvas.framePixels(), w, h, canvas.stride());

        std::vector<uint8_t> tight(size_t(w) * size_t(h) * 3);
        ASSERT_TRUE(canvas.engine->setViewport(w, h, tight.data(), 3 * w));
        clock->advance(10);
        canvas.engine->renderFrame();
        EXPECT_EQ(tight, padded);
        ASSERT_TRUE(canvas.engine->setViewport(w, h, canvas.pixels, canvas.stride()));

        canvas.engine->statsVisible = true;
        clock->advance(10);
        canvas.renderFrame();
        canvas.engine->statsVisible = false;
        EXPECT_NE(pixelRows(canvas.framePixels(), w, h, canvas.stride()), padded) << "the statistics line is drawn";
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t* end = canvas.framePixels() + size_t(row) * size_t(canvas.stride()) + size_t(w) * 3;
            for (int32_t k = 0; k < canvas.stride() - 3 * w; ++k) {
                ASSERT_EQ(end[k], 0) << "row " << row << " byte " << k << " past its pixels";
            }
        }
    }
}

}  // namespace
