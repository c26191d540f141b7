#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "RenderFixtures.h"
#include "render/TextureMapper.h"

namespace {

using namespace renderfixture;

constexpr int32_t W = 64;
constexpr int32_t H = 40;

void draw(Canvas& canvas, const Triangle& triangle, float focal = 1.0f)
{
    TextureMapper::instance()->drawTriangle(canvas.height, focal, triangle, canvas.frame(), canvas.depth(),
                                            canvas.width);
}

struct Drawn {
    Texture texture = uniformTexture(32, 32, 9);
    int32_t surfaceId = SurfaceCache::instance()->addUnlit(texture);

    Triangle at(const Canvas& c, float x0, float y0, float x1, float y1, float x2, float y2, float z = 1.0f)
    {
        return makeTriangle(texture, surfaceId, screenCorner(c, x0, y0, z), screenCorner(c, x1, y1, z),
                            screenCorner(c, x2, y2, z));
    }
};

int lowestWrittenScanLine(const Canvas& c)
{
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            if (c.depthWritten(x, y)) {
                return y;
            }
        }
    }
    return -1;
}

int leftmostWrittenColumn(const Canvas& c)
{
    for (int32_t x = 0; x < c.width; ++x) {
        for (int32_t y = 0; y < c.height; ++y) {
            if (c.depthWritten(x, y)) {
                return x;
            }
        }
    }
    return -1;
}

// Scan lines and columns are trunc(screen + 0.5).
TEST(TextureMapper, ScanLineAndColumnRounding)
{
    const struct {
        float y;
        int line;
    } rows[] = {{10.4f, 10}, {10.6f, 11}, {-0.4f, 0}};
    for (const auto& r : rows) {
        Canvas c(W, H);
        Drawn d;
        draw(c, d.at(c, 5, r.y, 40, r.y, 20, 30));
        EXPECT_EQ(lowestWrittenScanLine(c), r.line) << r.y;
    }
    const struct {
        float x;
        int column;
    } columns[] = {{20.4f, 20}, {20.6f, 21}};
    for (const auto& col : columns) {
        Canvas c(W, H);
        Drawn d;
        draw(c, d.at(c, col.x, 5, 40, 5, col.x, 20));
        EXPECT_EQ(leftmostWrittenColumn(c), col.column) << col.x;
    }
}

// Scan line 0 is the bottom row of the buffer, the last one in memory.
TEST(TextureMapper, ScanLinesCountUpFromTheBottomRow)
{
    Canvas c(W, H);
    Drawn d;
    draw(c, d.at(c, 5, -0.4f, 40, -0.4f, 20, 2.0f));
    const auto rowWritten = [&c](int32_t bufferRow) {
        for (int32_t x = 0; x < W; ++x) {
            if (c.depth()[bufferRow * W + x] != farDepth) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(rowWritten(H - 1));
    EXPECT_TRUE(rowWritten(H - 2));
    EXPECT_FALSE(rowWritten(H - 3));
    EXPECT_FALSE(rowWritten(0));
}

struct HalfCase {
    const char* name;
    float v[6];
    // Scan lines 10..29; columns from(y) .. to(y) - 1, worked out by hand
    // from the edge walk (vertical edges at x + 0.5, slopes of +-1).
    std::function<int(int)> from;
    std::function<int(int)> to;
};

TEST(TextureMapper, OneHalfTrianglesAndTheMiddleVertexSide)
{
    const HalfCase cases[] = {
        {"flat bottom, middle right", {10, 10, 30, 10, 10, 30}, [](int) { return 10; }, [](int y) { return 40 - y; }},
        {"flat bottom, middle left", {30, 10, 10, 10, 30, 30}, [](int y) { return y + 1; }, [](int) { return 30; }},
        {"flat top, middle right", {10, 10, 30, 30, 10, 30}, [](int) { return 10; }, [](int y) { return y + 1; }},
        {"flat top, middle left", {30, 10, 10, 30, 30, 30}, [](int y) { return 40 - y; }, [](int) { return 30; }},
    };
    for (const HalfCase& hc : cases) {
        Canvas c(W, H);
        Drawn d;
        draw(c, d.at(c, hc.v[0], hc.v[1], hc.v[2], hc.v[3], hc.v[4], hc.v[5]));
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const bool inside = y >= 10 && y < 30 && x >= hc.from(y) && x < hc.to(y);
                ASSERT_EQ(c.depthWritten(x, y), inside) << hc.name << " column " << x << " line " << y;
            }
        }
    }
}

// Signed area test of a point against the three edges, in double precision.
double edge(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// A general triangle covers the pixels whose centres (c + 0.5, y + 0.5) lie
// inside it: both halves, with the middle vertex on either side.
TEST(TextureMapper, GeneralTriangleCoversPixelCentres)
{
    const float triangles[][6] = {{10.2f, 10.3f, 40.1f, 20.2f, 15.3f, 35.1f},
                                  {30.2f, 10.3f, 5.1f, 20.2f, 25.3f, 35.1f},
                                  {50.7f, 2.2f, 12.4f, 37.9f, 3.3f, 14.6f}};
    for (const auto& v : triangles) {
        Canvas c(W, H);
        Drawn d;
        draw(c, d.at(c, v[0], v[1], v[2], v[3], v[4], v[5]));
        int covered = 0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                const double e0 = edge(v[0], v[1], v[2], v[3], px, py);
                const double e1 = edge(v[2], v[3], v[4], v[5], px, py);
                const double e2 = edge(v[4], v[5], v[0], v[1], px, py);
                const double nearest = std::min({std::abs(e0), std::abs(e1), std::abs(e2)});
                if (nearest < 0.01) {
                    continue;  // too close to an edge to call
                }
                const bool inside = (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
                covered += inside;
                ASSERT_EQ(c.depthWritten(x, y), inside) << v[0] << " column " << x << " line " << y;
            }
        }
        EXPECT_GT(covered, 100);
    }
}

TEST(TextureMapper, DegenerateOrUnsourcedTrianglesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Triangle&, const Canvas&)> spoil;
    };
    const Case cases[] = {
        {"three corners on one scan line",
         [](Triangle& t, const Canvas& c) {
             t.p0 = screenCorner(c, 5, 10.1f);
             t.p1 = screenCorner(c, 20, 10.3f);
             t.p2 = screenCorner(c, 40, 10.2f);
         }},
        {"collinear corners (zero area)",
         [](Triangle& t, const Canvas& c) {
             t.p0 = screenCorner(c, 5, 5);
             t.p1 = screenCorner(c, 20, 20);
             t.p2 = screenCorner(c, 35, 35);
         }},
        {"a corner at the eye", [](Triangle& t, const Canvas&) { t.p1 = Vec(0, 0, 0); }},
        {"a NaN corner", [nan](Triangle& t, const Canvas&) { t.p2.x = nan; }},
        {"no texture", [](Triangle& t, const Canvas&) { t.texture = nullptr; }},
        {"no surface", [](Triangle& t, const Canvas&) { t.surfaceId = -1; }},
        {"an id never handed out", [](Triangle& t, const Canvas&) { t.surfaceId = 1 << 30; }},
    };
    for (const Case& k : cases) {
        Canvas c(W, H);
        Drawn d;
        Triangle t = d.at(c, 5, 5, 40, 10, 20, 30);
        k.spoil(t, c);
        draw(c, t);
        EXPECT_EQ(lowestWrittenScanLine(c), -1) << k.name;
        EXPECT_TRUE(c.guardsIntact()) << k.name;
    }
}

TEST(TextureMapper, EqualDepthIsDrawnOver)
{
    const struct {
        float stored;
        bool drawn;
    } cases[] = {{1.0f, true}, {1.01f, true}, {0.99f, false}};
    for (const auto& k : cases) {
        Canvas c(W, H);
        std::fill(c.depth(), c.depth() + W * H, k.stored);
        Drawn d;
        draw(c, d.at(c, 10, 10, 30, 10, 10, 30));
        uint8_t colour[3];
        expectedColour(9, colour);
        const uint8_t* p = c.pixelAtScanLine(12, 12);
        EXPECT_EQ(p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2], k.drawn) << k.stored;
        EXPECT_EQ(c.depthAtScanLine(12, 12), k.drawn ? 1.0f : k.stored) << k.stored;
    }
}

// A transparent texel keeps the colour but takes the depth, so whatever is
// drawn behind it later is hidden; something in front still shows.
TEST(TextureMapper, TransparentTexelsTakeTheDepth)
{
    Canvas c(W, H);
    Texture clear = uniformTexture(32, 32, 0, 0);
    const int32_t clearId = SurfaceCache::instance()->addUnlit(clear);
    draw(c, makeTriangle(clear, clearId, screenCorner(c, 10, 10), screenCorner(c, 30, 10), screenCorner(c, 10, 30)));
    EXPECT_EQ(c.pixelAtScanLine(12, 12)[0], background);
    EXPECT_EQ(c.depthAtScanLine(12, 12), 1.0f);

    Drawn behind;
    draw(c, behind.at(c, 10, 10, 30, 10, 10, 30, 2.0f));
    EXPECT_EQ(c.pixelAtScanLine(12, 12)[0], background);
    EXPECT_EQ(c.depthAtScanLine(12, 12), 1.0f);

    Drawn inFront;
    draw(c, inFront.at(c, 10, 10, 30, 10, 10, 30, 0.5f));
    uint8_t colour[3];
    expectedColour(9, colour);
    EXPECT_EQ(c.pixelAtScanLine(12, 12)[0], colour[0]);
    EXPECT_EQ(c.depthAtScanLine(12, 12), 0.5f);
}

// Texel (u, v) of a 32 x 16 texture shows palette index 1 + u + 8 v (mod 256).
int texelIndex(int32_t u, int32_t v) { return (1 + u + 8 * v) & 0xFF; }

TEST(TextureMapper, TexelsOnlyWithinTextureAndSurface)
{
    Texture small = makeTexture(32, 16, -1, texelIndex);
    const int32_t smallId = SurfaceCache::instance()->addUnlit(small);
    // Another frame of the material: larger than the surface built earlier.
    Texture large = uniformTexture(64, 64, 200);
    const struct {
        float u;
        float v;
        bool largeTexture;
        int texel;  // palette index expected, -1 none
    } cases[] = {
        {31.5f, 0, false, texelIndex(31, 0)}, {32.0f, 0, false, -1},
        {0, 15.5f, false, texelIndex(0, 15)}, {0, 16.0f, false, -1},
        {-0.5f, 0, false, texelIndex(0, 0)},  {-1.0f, 0, false, -1},
        {0, -1.0f, false, -1},                {20.0f, 3.0f, true, texelIndex(20, 3)},
        {40.0f, 3.0f, true, -1},              {20.0f, 20.0f, true, -1},
    };
    for (const auto& k : cases) {
        Canvas c(W, H);
        Triangle t = makeTriangle(k.largeTexture ? large : small, smallId, screenCorner(c, 10, 10),
                                  screenCorner(c, 30, 10), screenCorner(c, 10, 30));
        setTexCoords(t, k.u, k.v, k.u, k.v, k.u, k.v);
        draw(c, t);
        const uint8_t* p = c.pixelAtScanLine(12, 12);
        EXPECT_EQ(c.depthAtScanLine(12, 12), 1.0f) << k.u << "," << k.v;
        if (k.texel < 0) {
            EXPECT_EQ(p[0], background) << k.u << "," << k.v;
            EXPECT_EQ(p[1], background) << k.u << "," << k.v;
            continue;
        }
        uint8_t colour[3];
        expectedColour(k.texel, colour);
        EXPECT_EQ(p[0], colour[0]) << k.u << "," << k.v;
        EXPECT_EQ(p[1], colour[1]) << k.u << "," << k.v;
        EXPECT_EQ(p[2], colour[2]) << k.u << "," << k.v;
    }
}

// The same triangle in a small viewport that cuts it on three sides and in a
// large one that holds it whole. The centres differ by (64, 60), so the
// camera-space corners are the same; depths 1, 2 and 4, edge ends on whole
// shifted positions and slopes of 1, 5.5 and -1.25 keep every projection and
// edge position exact in both, so inside the small viewport every depth and
// colour must match: pixels left of it and scan lines below it are stepped
// over, not skipped. Nothing is written outside it.
TEST(TextureMapper, PartlyOutsideTheViewportKeepsTexelPositions)
{
    Texture texture = makeTexture(32, 8, -1, [](int32_t u, int32_t v) { return u + 32 * v; });
    const int32_t id = SurfaceCache::instance()->addUnlit(texture);
    Canvas small(W, H);
    Canvas large(192, 160);
    Triangle t = makeTriangle(texture, id, screenCorner(small, -20.5f, -10.5f, 1.0f),
                              screenCorner(small, 89.5f, 9.5f, 2.0f), screenCorner(small, 39.5f, 49.5f, 4.0f));
    setTexCoords(t, 0.0f, 0.0f, 31.9f, 1.5f, 2.0f, 7.9f);
    draw(small, t);
    draw(large, t);
    EXPECT_TRUE(small.guardsIntact());
    int written = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            ASSERT_EQ(small.depthAtScanLine(x, y), large.depthAtScanLine(x + 64, y + 60)) << x << "," << y;
            const uint8_t* a = small.pixelAtScanLine(x, y);
            const uint8_t* b = large.pixelAtScanLine(x + 64, y + 60);
            ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
            written += small.depthWritten(x, y);
        }
    }
    EXPECT_GT(written, 500);
}

// Corners far off screen (an unclipped triangle) never write outside the buffers.
TEST(TextureMapper, HugeCornersStayInsideTheBuffers)
{
    const float corners[][6] = {{-1e30f, -1e30f, 1e30f, 20, 20, 1e30f},
                                {-20000, 5, 20000, 6, 30, 30},
                                {-3e9f, 10, 3e9f, 10, 30, 3e9f}};
    for (const auto& v : corners) {
        Canvas c(W, H);
        Drawn d;
        draw(c, d.at(c, v[0], v[1], v[2], v[3], v[4], v[5]));
        EXPECT_TRUE(c.guardsIntact()) << v[0];
    }
}

}  // namespace
