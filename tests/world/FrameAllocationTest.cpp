// Counts every allocation of the process around one frame's worth of tile
// work, to show that clipping, texel mapping, triangulation, scrolling,
// material frames and animation ticks never allocate.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "geometry/Matrix.h"
#include "platform/Clock.h"
#include "world/AnimationManager.h"
#include "world/MaterialManager.h"
#include "world/Tile.h"

namespace {
std::atomic<long> allocations{0};
}

// These replace the global operators for the whole test program, so malloc
// and free are the matching pair; GCC cannot see that through inlining and
// warns about the pair at some optimisation levels.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

Plane plane(float nx, float ny, float nz, float d)
{
    Plane p;
    p.normal.set(nx, ny, nz);
    p.d = d;
    return p;
}

TEST(FrameAllocation, TilePassAllocatesNothing)
{
    platform::ScopedVirtualClock clock;
    MaterialManager* manager = MaterialManager::instance();
    manager->clear();
    auto texture = std::make_unique<Texture>();
    texture->allocate(64, 64, Image::Palettised);
    texture->complete = true;
    manager->textures.push_back(std::move(texture));
    auto material = std::make_unique<Material>();
    material->frames = {0, 0};
    manager->materials.push_back(std::move(material));
    AnimationManager* animations = AnimationManager::instance();
    animations->animations.clear();
    animations->indexOf(1);
    animations->get(0)->trigger();

    Tile tile("Wall", Vec(-10, -10, 20), Vec(10, -10, 20), Vec(10, 10, 20), Vec(-10, 10, 20), Tile::Wall);
    tile.planarMapping();
    tile.storeVertices();
    Matrix move;
    move.setTranslation(Vec(0.5f, 0, 0));
    Matrix turn;
    turn.setRotationY(10);
    const Plane frustum[6] = {plane(1, 1, 0, -16), plane(-1, 1, 0, -16), plane(-1, -1, 0, -16),
                              plane(1, -1, 0, -16), plane(0, 0, 1, -100), plane(0, 0, -1, 1)};

    const long before = allocations.load();
    for (int frame = 0; frame < 50; ++frame) {
        clock->advance(30);
        tile.resetVertices();
        tile.transform(move);
        tile.transform(turn);
        tile.beginClip();
        for (const Plane& p : frustum) {
            tile.clipAgainst(p);
        }
        tile.computeTexCoords();
        tile.buildTriangles();
        manager->textures[0]->scroll(1 + frame % 4);
        animations->updateAll();
        tile.intersectsSegment(Vec(0, 0, 0), Vec(0, 0, 30));
    }
    const long after = allocations.load();
    EXPECT_EQ(after - before, 0);
    EXPECT_GT(tile.triangleCount, 0);  // the pass did real work
    EXPECT_NE(tile.triangles[0].texture, nullptr);

    manager->clear();
    animations->animations.clear();
}

}  // namespace
