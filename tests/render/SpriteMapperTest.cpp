#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "RenderFixtures.h"
#include "effects/Partikel.h"
#include "effects/Sprite.h"
#include "platform/Clock.h"
#include "render/SpriteMapper.h"

namespace {

using namespace renderfixture;

constexpr int32_t W = 64;
constexpr int32_t H = 40;

struct Texel {
    uint8_t alpha, red, green, blue;
};

template <class TexelOf>
Sprite makeSprite(int32_t width, int32_t height, TexelOf texelOf)
{
    Sprite sprite;
    sprite.allocate(width, height, Image::Argb);
    sprite.complete = true;
    for (int32_t v = 0; v < height; ++v) {
        for (int32_t u = 0; u < width; ++u) {
            const Texel t = texelOf(u, v);
            uint8_t* p = sprite.pixels.data() + 4 * size_t(v * width + u);
            p[0] = t.alpha;
            p[1] = t.red;
            p[2] = t.green;
            p[3] = t.blue;
        }
    }
    return sprite;
}

Sprite uniformSprite(int32_t width, int32_t height, Texel t)
{
    return makeSprite(width, height, [t](int32_t, int32_t) { return t; });
}

// An alive particle at depth z whose rectangle (about the viewport centre,
// y up) is left..right, bottom..top.
void place(Partikel& p, Sprite* sprite, float z, float left, float top, float right, float bottom)
{
    if (sprite) {
        p.addFrame(sprite);
    }
    p.state = Partikel::Alive;
    p.viewPosition.set(0, 0, z);
    p.corners[0] = {left, top};
    p.corners[1] = {right, top};
    p.corners[2] = {right, bottom};
    p.corners[3] = {left, bottom};
}

void draw(Canvas& c, Partikel& p) { SpriteMapper::instance()->drawParticle(c.frame(), c.depth(), p, c.width, c.height, 3 * c.width); }

// Buffer row r (from the top), column c.
const uint8_t* pixel(Canvas& c, int32_t column, int32_t row) { return c.frame() + 3 * (row * c.width + column); }

bool untouched(Canvas& c)
{
    for (int32_t i = 0; i < 3 * W * H; ++i) {
        if (c.frame()[i] != background) {
            return false;
        }
    }
    return c.guardsIntact();
}

// The rectangle -10..10 x -5..5 covers columns 22..41 and buffer rows 15..24
// of a 64 x 40 viewport; a 20 x 10 sprite maps one texel per pixel.
TEST(SpriteMapper, BlendsTexelOverTheFrame)
{
    const struct {
        Texel texel;
        uint8_t blue, green, red;  // the frame pixel after drawing over 7, 7, 7
    } cases[] = {
        {{255, 200, 100, 50}, 50, 100, 200},  // opaque replaces
        {{0, 200, 100, 50}, 7, 7, 7},         // alpha 0 leaves the pixel
        // alpha 128/255: c * 0.502 + 7 * 0.498, truncated
        {{128, 200, 100, 50}, 28, 53, 103},
    };
    for (const auto& k : cases) {
        Canvas c(W, H);
        Sprite s = uniformSprite(20, 10, k.texel);
        Partikel p(0);
        place(p, &s, 10.0f, -10, 5, 10, -5);
        draw(c, p);
        for (int32_t row = 0; row < H; ++row) {
            for (int32_t col = 0; col < W; ++col) {
                const bool inside = col >= 22 && col < 42 && row >= 15 && row < 25;
                const uint8_t* px = pixel(c, col, row);
                const uint8_t want[3] = {inside ? k.blue : background, inside ? k.green : background,
                                         inside ? k.red : background};
                ASSERT_TRUE(px[0] == want[0] && px[1] == want[1] && px[2] == want[2])
                    << int(k.texel.alpha) << " at " << col << "," << row;
            }
        }
        // The depth buffer is only read.
        EXPECT_EQ(c.depth()[20 * W + 30], farDepth);
    }
}

TEST(SpriteMapper, HiddenOnlyBehindSomethingNearer)
{
    const struct {
        float stored;
        bool drawn;
    } cases[] = {{9.5f, false}, {10.0f, true}, {11.0f, true}};
    for (const auto& k : cases) {
        Canvas c(W, H);
        std::fill(c.depth(), c.depth() + W * H, k.stored);
        Sprite s = uniformSprite(20, 10, {255, 200, 100, 50});
        Partikel p(0);
        place(p, &s, 10.0f, -10, 5, 10, -5);
        draw(c, p);
        EXPECT_EQ(pixel(c, 30, 20)[2] == 200, k.drawn) << k.stored;
        EXPECT_EQ(c.depth()[20 * W + 30], k.stored);
    }
}

// Opacity 1 - progress of the lifetime; past the end it stays at 0 rather
// than turning negative (which would wrap the blended bytes).
TEST(SpriteMapper, FadingParticleOpacityFollowsItsLifetime)
{
    const struct {
        uint32_t elapsed;
        uint8_t red;  // texel red 200 over 7
    } cases[] = {{0, 200}, {500, 103}, {1100, 7}};
    for (const auto& k : cases) {
        platform::ScopedVirtualClock clock;
        Canvas c(W, H);
        Sprite s = uniformSprite(20, 10, {255, 200, 100, 50});
        Partikel p(0);
        place(p, &s, 10.0f, -10, 5, 10, -5);
        p.setLifetime(1000).setFadeOut();
        p.lifeStart = clock->tickCount();
        clock->advance(k.elapsed);
        draw(c, p);
        EXPECT_EQ(pixel(c, 30, 20)[2], k.red) << k.elapsed;
    }
}

TEST(SpriteMapper, DrawsNothingWhenThereIsNothingToShow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Partikel&, Sprite&)> set;
    };
    const Case cases[] = {
        {"behind the eye", [](Partikel& p, Sprite& s) { place(p, &s, -0.5f, -10, 5, 10, -5); }},
        {"waiting",
         [](Partikel& p, Sprite& s) {
             place(p, &s, 10, -10, 5, 10, -5);
             p.state = Partikel::Waiting;
         }},
        {"dead",
         [](Partikel& p, Sprite& s) {
             place(p, &s, 10, -10, 5, 10, -5);
             p.state = Partikel::Dead;
         }},
        {"zero width", [](Partikel& p, Sprite& s) { place(p, &s, 10, 3, 5, 3, -5); }},
        {"upside down", [](Partikel& p, Sprite& s) { place(p, &s, 10, -10, -5, 10, 5); }},
        {"no frames", [](Partikel& p, Sprite&) { place(p, nullptr, 10, -10, 5, 10, -5); }},
        {"sprite cut short",
         [](Partikel& p, Sprite& s) {
             s.complete = false;
             place(p, &s, 10, -10, 5, 10, -5);
         }},
        {"NaN corner", [nan](Partikel& p, Sprite& s) { place(p, &s, 10, nan, 5, 10, -5); }},
        {"huge corner", [](Partikel& p, Sprite& s) { place(p, &s, 10, -1e30f, 1e30f, 1e30f, -1e30f); }},
    };
    for (const Case& k : cases) {
        Canvas c(W, H);
        Sprite s = uniformSprite(20, 10, {255, 200, 100, 50});
        Partikel p(0);
        k.set(p, s);
        draw(c, p);
        EXPECT_TRUE(untouched(c)) << k.name;
    }
}

// A 4 x 2 sprite on a 4 x 4 rectangle: the step follows the width, so rows
// 2 and 3 would read past the image; they are left alone.
TEST(SpriteMapper, RowsPastTheImageAreNotDrawn)
{
    Canvas c(W, H);
    Sprite s = uniformSprite(4, 2, {255, 200, 100, 50});
    Partikel p(0);
    place(p, &s, 10.0f, 0, 2, 4, -2);
    draw(c, p);
    // Columns 32..35, buffer rows 18..21.
    for (int32_t row = 18; row < 22; ++row) {
        EXPECT_EQ(pixel(c, 33, row)[2], row < 20 ? 200 : background) << row;
    }
    EXPECT_TRUE(c.guardsIntact());
}

// Rectangles across the border of a small viewport match the same rectangles
// drawn whole in a large one (centres (64, 60) apart; whole-pixel corners keep
// both truncations exact): texels keep their positions, with a step of 2/3
// summed column by column and row by row.
TEST(SpriteMapper, StraddlingTheBorderKeepsTexelPositions)
{
    const float rectangles[][4] = {{-40, 25, -16, 1}, {20, -6, 44, -30}};
    Sprite s = makeSprite(16, 16, [](int32_t u, int32_t v) {
        return Texel{255, uint8_t(16 * u), uint8_t(16 * v), uint8_t(7 + u + 16 * v)};
    });
    for (const auto& r : rectangles) {
        Canvas small(W, H);
        Canvas large(192, 160);
        Partikel a(0);
        Partikel b(0);
        place(a, &s, 10.0f, r[0], r[1], r[2], r[3]);
        place(b, &s, 10.0f, r[0], r[1], r[2], r[3]);
        draw(small, a);
        draw(large, b);
        EXPECT_TRUE(small.guardsIntact());
        int drawn = 0;
        for (int32_t row = 0; row < H; ++row) {
            for (int32_t col = 0; col < W; ++col) {
                const uint8_t* x = pixel(small, col, row);
                const uint8_t* y = pixel(large, col + 64, row + 60);
                ASSERT_TRUE(x[0] == y[0] && x[1] == y[1] && x[2] == y[2]) << r[0] << " at " << col << "," << row;
                drawn += x[0] != background;
            }
        }
        EXPECT_GT(drawn, 100) << r[0];
    }
}

}  // namespace
