#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lighting/SurfaceCache.h"
#include "render/TextureMapper.h"
#include "world/Texture.h"
#include "world/Triangle.h"

namespace {

constexpr int32_t width = 640;
constexpr int32_t height = 400;
constexpr float focal = 320.0f;

// A floor seen in perspective across the whole lower half of the picture and
// a wall behind it filling the upper half: two quads of two triangles, 128
// texels across each, so every pixel takes the reciprocal and a texel.
struct Scene {
    explicit Scene(bool keyed)
    {
        texture.allocate(128, 128, Image::Palettised);
        texture.complete = true;
        for (size_t i = 0; i < texture.pixels.size(); ++i) {
            texture.pixels[i] = uint8_t((i * 7 + i / 128 * 3) & 0xff);
        }
        for (size_t i = 0; i < texture.palette.size(); ++i) {
            texture.palette[i] = uint8_t(i * 5);
        }
        if (keyed) {
            texture.setTransparentKey(0);
        }
        surfaceId = SurfaceCache::instance()->addUnlit(texture);
        // Floor: y = -60, z from 40 to 400; wall: z = 400.
        quad({-400, -60, 40}, {400, -60, 40}, {400, -60, 400}, {-400, -60, 400});
        quad({-600, 300, 400}, {600, 300, 400}, {600, -60, 400}, {-600, -60, 400});
    }

    void quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d)
    {
        const auto corner = [&](Triangle& t, int k, const Vec& p, float u, float v) {
            (k == 0 ? t.p0 : k == 1 ? t.p1 : t.p2) = p;
            (k == 0 ? t.texU0 : k == 1 ? t.texU1 : t.texU2) = u;
            (k == 0 ? t.texV0 : k == 1 ? t.texV1 : t.texV2) = v;
        };
        // Just inside the texture: the mapper draws only texels within it.
        const float span = 127.5f;
        for (int half = 0; half < 2; ++half) {
            Triangle t;
            t.texture = &texture;
            t.transparentKey = texture.transparentKey;
            t.surfaceId = surfaceId;
            corner(t, 0, a, 0, 0);
            corner(t, 1, half == 0 ? b : c, span, half == 0 ? 0 : span);
            corner(t, 2, half == 0 ? c : d, half == 0 ? span : 0, span);
            triangles.push_back(t);
        }
    }

    Texture texture;
    int32_t surfaceId = -1;
    std::vector<Triangle> triangles;
};

// One picture of the scene per iteration, depth cleared first as each frame
// does. Arguments: plain loop (1) or four-pixel loop (0); keyed surface (1).
void BM_DrawScene(benchmark::State& state)
{
    Scene scene(state.range(1) != 0);
    TextureMapper* mapper = TextureMapper::instance();
    mapper->reference = state.range(0) != 0;
    std::vector<uint8_t> frame(size_t(width) * height * 3, 0);
    std::vector<float> depth(size_t(width) * height);
    for (auto _ : state) {
        std::memset(depth.data(), 0x50, depth.size() * sizeof(float));
        for (const Triangle& t : scene.triangles) {
            mapper->drawTriangle(height, focal, t, frame.data(), depth.data(), width);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    mapper->reference = false;
}

}  // namespace

BENCHMARK(BM_DrawScene)->ArgNames({"reference", "keyed"})->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
